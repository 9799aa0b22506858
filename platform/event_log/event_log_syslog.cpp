#include "event_log/event_log.h"

#include "event_log/one_line.h"

#include <sys/syscall.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

// The process id, asked of the kernel directly: glibc's getpid would be one
// more symbol that the loader binds at every start, about 1,700
// instructions (docs/performance.md), for a number only a log entry needs.
long ProcessId() {
#if defined(__x86_64__) && !defined(__ILP32__)
  long id;
  asm volatile("syscall" : "=a"(id) : "0"(static_cast<long>(SYS_getpid)) : "rcx", "r11", "memory");
  return id;
#elif defined(__aarch64__)
  register long number asm("x8") = SYS_getpid;
  register long id asm("x0");
  asm volatile("svc 0" : "=r"(id) : "r"(number) : "memory");
  return id;
#else
  return getpid();
#endif
}

}  // namespace

void OpenEventLog(const char *source) {
  static bool opened = false;
  if (opened) return;
  // LOG_NDELAY: the socket to /dev/log is made and connected now rather than
  // at the first entry. When the daemon is not there, glibc tries again at
  // each entry (and after the daemon went away).
  openlog(source, LOG_PID | LOG_NDELAY, LOG_USER);
  opened = true;
}

void WriteEventLogEntry(const char *source, std::string_view text, EventType type) {
  OpenEventLog(source);
  // The system log and standard error are read line by line.
  const std::string entry = OneLine(text);
  // The copy on standard error, in one write as the system log names it.
  // Written here rather than by glibc (LOG_PERROR), whose copy goes through
  // a stdio stream of its own that asks newfstatat for its buffer size at
  // every entry: a call that takes a path, which the confinement refuses.
  const std::string copy = std::string(source) + "[" + std::to_string(ProcessId()) + "]: " + entry + "\n";
  for (std::size_t written = 0; written < copy.size();) {
    const ssize_t wrote = write(STDERR_FILENO, copy.data() + written, copy.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;  // standard error is gone: the system log still gets the entry
    written += static_cast<std::size_t>(wrote);
  }
  syslog(type == EventType::Error ? LOG_ERR : LOG_INFO, "%s", entry.c_str());
}

}  // namespace platform
