/* memory_limit BYTES PROGRAM [ARGUMENT...]: runs PROGRAM with the arguments,
 * standard streams and environment it was given, under an address-space
 * limit of BYTES (RLIMIT_AS), as util-linux's prlimit --as would. Built
 * with the fixtures for the run's machine, so no program of another
 * architecture stands between the run and the program (a 64-bit prlimit in
 * front of a 32-bit build would be handed the run's 32-bit preload). */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 3) {
    fputs("usage: memory_limit BYTES PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  char *end = NULL;
  errno = 0;
  const unsigned long long bytes = strtoull(argv[1], &end, 10);
  if (errno != 0 || end == argv[1] || *end != '\0') {
    fprintf(stderr, "memory_limit: not a number of bytes: %s\n", argv[1]);
    return 2;
  }
  const struct rlimit limit = {(rlim_t)bytes, (rlim_t)bytes};
  if (setrlimit(RLIMIT_AS, &limit) != 0) {
    perror("memory_limit: setrlimit");
    return 2;
  }
  execv(argv[2], argv + 2);
  perror("memory_limit: execv");
  return 127;
}
