/*
 * Forwards each application log entry to the platform event log under the source name cgidemo.
 */
#include "AppLog.h"

#include "event_log/event_log.h"

void WriteAppLog(std::string_view text, int type) {
  platform::WriteEventLogEntry("cgidemo", text,
                               type == kLogTypeError ? platform::EventType::Error : platform::EventType::Information);
}
