/* escape_witness: sets up, where the program runs (in a guest machine too),
 * what an escape attempt aims at or the refusal a row needs, then starts the
 * program with the environment, standard streams and folder it was given.
 *
 *   escape_witness listen <kind> <report> <command...>
 *     A socket of kind tcp (listening on 127.0.0.1 at a port the kernel
 *     picks), unix-stream (listening) or unix-datagram (bound), the Unix ones
 *     at a path in a folder of its own under /tmp. ESCAPE_TARGET is set to
 *     the port or the path; the command runs; "reached" or "not reached",
 *     whether anything arrived at the socket, goes to the file <report>.
 *     Exits as the command did (128 + the signal for one a signal ended).
 *
 *   escape_witness refuse <option> <error> <command...>
 *     The command runs under a seccomp filter that fails prctl(<option>, ...)
 *     with <error> (as a kernel without seccomp filters refuses
 *     PR_SET_SECCOMP with EINVAL) and lets every other call through.
 *
 * A failure of its own exits 125 with a line on standard error. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <poll.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

static _Noreturn void fail(const char *what) {
  dprintf(2, "escape_witness: %s: %s\n", what, strerror(errno));
  _exit(125);
}

static unsigned number(const char *text) {
  char *end;
  errno = 0;
  unsigned long value = strtoul(text, &end, 10);
  if (errno != 0 || *end != '\0' || end == text || value > 0xffffffffUL) {
    errno = EINVAL;
    fail(text);
  }
  return (unsigned)value;
}

static _Noreturn void refuse(unsigned option, unsigned error, char **command) {
  struct sock_filter statements[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prctl, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, option, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {sizeof statements / sizeof statements[0], statements};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) fail("PR_SET_NO_NEW_PRIVS");
  if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) fail("PR_SET_SECCOMP");
  execv(command[0], command);
  fail(command[0]);
}

static int listen_and_run(const char *kind, const char *report, char **command) {
  int type = strcmp(kind, "unix-datagram") == 0 ? SOCK_DGRAM : SOCK_STREAM;
  int tcp = strcmp(kind, "tcp") == 0;
  if (!tcp && strcmp(kind, "unix-stream") != 0 && type != SOCK_DGRAM) {
    errno = EINVAL;
    fail(kind);
  }
  /* Close-on-exec: the program must not find it among its descriptors. */
  int listener = socket(tcp ? AF_INET : AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (listener < 0) fail("socket");
  char folder[] = "/tmp/cgidemo-witness-XXXXXX";
  char target[sizeof folder + 16];
  struct sockaddr_un unix_address = {.sun_family = AF_UNIX};
  if (tcp) {
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
    socklen_t length = sizeof address;
    if (bind(listener, (struct sockaddr *)&address, length) != 0) fail("bind 127.0.0.1");
    if (getsockname(listener, (struct sockaddr *)&address, &length) != 0) fail("getsockname");
    snprintf(target, sizeof target, "%u", ntohs(address.sin_port));
  } else {
    if (mkdtemp(folder) == NULL) fail("mkdtemp");
    snprintf(target, sizeof target, "%s/target", folder);
    memcpy(unix_address.sun_path, target, strlen(target) + 1);
    if (bind(listener, (struct sockaddr *)&unix_address, sizeof unix_address) != 0) fail(target);
  }
  if (type == SOCK_STREAM && listen(listener, 4) != 0) fail("listen");
  if (setenv("ESCAPE_TARGET", target, 1) != 0) fail("setenv");

  pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    execv(command[0], command);
    fail(command[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) fail("waitpid");
  /* A stream connection the kernel completed without an accept, or a
   * datagram, makes the socket readable. */
  struct pollfd waiting = {listener, POLLIN, 0};
  int reached = poll(&waiting, 1, 0) == 1;
  close(listener);
  if (!tcp) {
    unlink(target);
    rmdir(folder);
  }
  FILE *out = fopen(report, "w");
  if (out == NULL) fail(report);
  fputs(reached ? "reached\n" : "not reached\n", out);
  if (fclose(out) != 0) fail(report);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

int main(int argc, char **argv) {
  if (argc >= 5 && strcmp(argv[1], "listen") == 0) return listen_and_run(argv[2], argv[3], argv + 4);
  if (argc >= 5 && strcmp(argv[1], "refuse") == 0) refuse(number(argv[2]), number(argv[3]), argv + 4);
  dprintf(2, "usage: escape_witness listen <kind> <report> <command...>\n"
             "       escape_witness refuse <option> <error> <command...>\n");
  return 2;
}
