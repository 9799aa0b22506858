/* reader_leaves COUNT PAGE PROGRAM [ARGUMENT...]: runs PROGRAM with its
 * standard output a pipe whose reader, this program, takes COUNT bytes (fewer
 * if the page ends first) and then closes its end, as a client that hangs up
 * mid-page; with COUNT 0 the reader is gone before PROGRAM starts. The bytes
 * taken go to the file PAGE. PROGRAM gets the environment, standard input and
 * error and folder this program was given; exits as PROGRAM did (128 + the
 * signal for one a signal ended).
 *
 * The pipe is made where the program runs (in a guest machine too), so its
 * capacity is the one the tables expect: Linux's default of 64 KiB. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

static _Noreturn void fail(const char *what) {
  dprintf(2, "reader_leaves: %s failed: error %d\n", what, errno);
  _exit(125);
}

int main(int argc, char **argv) {
  char *end;
  unsigned long long count = argc >= 4 ? strtoull(argv[1], &end, 10) : 0;
  if (argc < 4 || *end != '\0' || end == argv[1]) {
    dprintf(2, "usage: reader_leaves COUNT PAGE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  FILE *page = fopen(argv[2], "wb");
  if (page == NULL) fail(argv[2]);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
  if (count == 0) close(ends[0]);
  pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    if (dup2(ends[1], 1) != 1) fail("dup2");
    execv(argv[3], argv + 3);
    fail(argv[3]);
  }
  close(ends[1]);
  if (count > 0) {
    char chunk[4096];
    for (unsigned long long taken = 0; taken < count;) {
      size_t wanted = count - taken < sizeof chunk ? (size_t)(count - taken) : sizeof chunk;
      ssize_t n = read(ends[0], chunk, wanted);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (fwrite(chunk, 1, (size_t)n, page) != (size_t)n) fail(argv[2]);
      taken += (unsigned long long)n;
    }
    close(ends[0]);
  }
  if (fclose(page) != 0) fail(argv[2]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) fail("waitpid");
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
