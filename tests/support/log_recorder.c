/* Preloaded into the program by the test runner (ProgramRun.cpp): records
 * the priority of each system-log entry, one line "error" or "info", on
 * descriptor 101 when the runner opened it, then hands the entry on to the
 * C library's syslog unchanged. It takes LD_PRELOAD out of the environment as
 * the program starts, so the page's environment listing stays as it was. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <syslog.h>
#include <unistd.h>

enum { kRecordFd = 101 };

/* Only in the program itself: valgrind's launcher (a shell script, then
 * valgrind.bin) loads the preload too, before it starts the program with its
 * own preloads put in front, and must pass the entry on. */
__attribute__((constructor)) static void HideFromTheListing(void) {
  if (strcmp(program_invocation_short_name, "cgidemo") == 0) unsetenv("LD_PRELOAD");
}

static void Record(int priority) {
  const char *name = LOG_PRI(priority) == LOG_ERR ? "error\n" : LOG_PRI(priority) == LOG_INFO ? "info\n" : "other\n";
  if (write(kRecordFd, name, strlen(name)) < 0) {
    /* The runner did not ask for a record. */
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

/* A program built with _FORTIFY_SOURCE (cmake/Hardening.cmake) calls the
 * checked variant instead. */
typedef void VsyslogCheckedFunction(int, int, const char *, va_list);

void __syslog_chk(int priority, int flag, const char *format, ...) {
  Record(priority);
  VsyslogCheckedFunction *next = (VsyslogCheckedFunction *)dlsym(RTLD_NEXT, "__vsyslog_chk");
  va_list arguments;
  va_start(arguments, format);
  if (next != NULL) next(priority, flag, format, arguments);
  va_end(arguments);
}
