/* Preloaded into the program by the test runner (ProgramRun.cpp): records
 * the priority of each system-log entry as a line of its own on standard
 * error, "\036log_recorder: error" or "... info" (the record separator first,
 * so that no line of the program's reads the same), which the runner takes
 * out of the log it compares, then hands the entry on to the C library's
 * syslog unchanged. Standard error, because the confined program may write
 * to no other descriptor its parent left open. It takes LD_PRELOAD out of the environment as
 * the program starts, so the page's environment listing stays as it was.
 * A program built with _FORTIFY_SOURCE calls __syslog_chk instead of
 * syslog; both are recorded. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <syslog.h>
#include <unistd.h>

/* Only in the program itself: valgrind's launcher (a shell script, then
 * valgrind.bin) loads the preload too, before it starts the program with its
 * own preloads put in front, and must pass the entry on. */
__attribute__((constructor)) static void HideFromTheListing(void) {
  if (strcmp(program_invocation_short_name, "cgidemo") == 0) unsetenv("LD_PRELOAD");
}

static void Record(int priority) {
  const char *record = LOG_PRI(priority) == LOG_ERR    ? "\036log_recorder: error\n"
                       : LOG_PRI(priority) == LOG_INFO ? "\036log_recorder: info\n"
                                                       : "\036log_recorder: other\n";
  if (write(STDERR_FILENO, record, strlen(record)) < 0) {
    /* Standard error is closed: the runner finds no entry. */
  }
}

typedef void VsyslogFunction(int, const char *, va_list);

void syslog(int priority, const char *format, ...) {
  Record(priority);
  VsyslogFunction *next = (VsyslogFunction *)dlsym(RTLD_NEXT, "vsyslog");
  va_list arguments;
  va_start(arguments, format);
  if (next != NULL) next(priority, format, arguments);
  va_end(arguments);
}

typedef void VsyslogChkFunction(int, int, const char *, va_list);

void __syslog_chk(int priority, int flag, const char *format, ...) {
  Record(priority);
  VsyslogChkFunction *next = (VsyslogChkFunction *)dlsym(RTLD_NEXT, "__vsyslog_chk");
  va_list arguments;
  va_start(arguments, format);
  if (next != NULL) next(priority, flag, format, arguments);
  va_end(arguments);
}
