#include "event_log/event_log.h"

#include "event_log/one_line.h"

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
  // The system log and standard error are read line by line.
  const std::string entry = OneLine(text);
  syslog(type == EventType::Error ? LOG_ERR : LOG_INFO, "%s", entry.c_str());
}

}  // namespace platform
