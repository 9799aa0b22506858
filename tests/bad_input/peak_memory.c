/* peak_memory REPORT PROGRAM [ARGUMENT...]: runs PROGRAM with the arguments,
 * standard streams and environment it was given, writes the largest resident
 * set PROGRAM reached, in KiB, to the file REPORT, and exits as PROGRAM did.
 *
 * Linux carries a process's highest resident set across exec, and a child
 * spawned by a large test process starts out with that process's figure.
 * A child forked here starts afresh, so its figure is the program's own. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 3) {
    fputs("usage: peak_memory REPORT PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 2;
  FILE *report = fopen(argv[1], "w");
  if (report == NULL) return 2;
  fprintf(report, "%ld\n", usage.ru_maxrss);
  fclose(report);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
