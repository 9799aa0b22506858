#include "event_log/event_log.h"

#include <syslog.h>

#include <string>

namespace platform {

void WriteEventLogEntry(const char *source, std::string_view text, EventType type) {
  static bool opened = false;
  if (!opened) {
    // LOG_PERROR makes glibc copy each entry to standard error in one write.
    openlog(source, LOG_PID | LOG_PERROR, LOG_USER);
    opened = true;
  }
  const std::string entry(text);  // syslog needs a NUL-terminated text
  syslog(type == EventType::Error ? LOG_ERR : LOG_INFO, "%s", entry.c_str());
}

}  // namespace platform
