// The application event log: RegisterEventSourceW under the given source
// name, one ReportEventW per entry. The text goes in as it is, its CR LF
// pieces included; the event viewer shows it over several lines.
#include <windows.h>

#include <string>

#include "event_log/event_log.h"
#include "system_code_page/system_code_page_windows.h"

namespace platform {

void WriteEventLogEntry(const char *source, std::string_view text, EventType type) {
  static HANDLE log = nullptr;
  if (log == nullptr) log = RegisterEventSourceW(nullptr, WideFromSystemCodePage(source).c_str());
  if (log == nullptr) return;  // no log to write to: nowhere else to report
  const std::wstring entry = WideFromSystemCodePage(text);
  const wchar_t *strings[] = {entry.c_str()};
  ReportEventW(log, type == EventType::Error ? EVENTLOG_ERROR_TYPE : EVENTLOG_INFORMATION_TYPE, 0, 0, nullptr, 1, 0,
               strings, nullptr);
}

}  // namespace platform
