/* clock_at <seconds> <program> [<argument>...]: runs the program with this
 * machine's clock set to <seconds> since 1970-01-01 00:00:00 UTC, with the
 * standard streams and environment it was given, and sets the clock back
 * afterwards to where it would be had it not been set. Its exit status is
 * the program's (128 + the signal for one a signal ended); 125 when it
 * cannot do its own part.
 *
 * It puts a run at a chosen moment where faketime cannot: a guest machine's
 * own clock, where the tests run as root and those that set the clock run
 * alone (Clock::Guest in Target.h). It runs where the program runs, so it is
 * built by the build whose test programs start the program. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static void set_clock(const struct timespec *at) {
  if (clock_settime(CLOCK_REALTIME, at) != 0) {
    fprintf(stderr, "clock_at: cannot set the clock: %s\n", strerror(errno));
    exit(125);
  }
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: clock_at <seconds since 1970> <program> [<argument>...]\n");
    return 125;
  }
  char *end;
  errno = 0;
  const long long seconds = strtoll(argv[1], &end, 10);
  if (errno != 0 || end == argv[1] || *end != '\0') {
    fprintf(stderr, "clock_at: not a number of seconds: %s\n", argv[1]);
    return 125;
  }
  struct timespec real_before, steady_before;
  clock_gettime(CLOCK_REALTIME, &real_before);
  clock_gettime(CLOCK_MONOTONIC, &steady_before);
  const struct timespec at = {.tv_sec = (time_t)seconds, .tv_nsec = 0};
  set_clock(&at);

  const pid_t child = fork();
  if (child == 0) {
    execv(argv[2], argv + 2);
    fprintf(stderr, "clock_at: cannot start %s: %s\n", argv[2], strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  struct timespec steady_now, back;
  clock_gettime(CLOCK_MONOTONIC, &steady_now);
  back.tv_sec = real_before.tv_sec + (steady_now.tv_sec - steady_before.tv_sec);
  back.tv_nsec = real_before.tv_nsec + (steady_now.tv_nsec - steady_before.tv_nsec);
  if (back.tv_nsec < 0) back.tv_nsec += 1000000000, --back.tv_sec;
  if (back.tv_nsec >= 1000000000) back.tv_nsec -= 1000000000, ++back.tv_sec;
  set_clock(&back);
  if (child < 0) {
    fprintf(stderr, "clock_at: cannot fork: %s\n", strerror(errno));
    return 125;
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
