// The application event log: RegisterEventSourceW under the given source
// name, one ReportEventW per entry. The text goes in as it is, its CR LF
// pieces included; the event viewer shows it over several lines.
#include <windows.h>

#include <string>

#include "event_log/event_log.h"

namespace platform {
namespace {

std::wstring Wide(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

void WriteEventLogEntry(const char *source, std::string_view text, EventType type) {
  static HANDLE log = nullptr;
  if (log == nullptr) log = RegisterEventSourceW(nullptr, Wide(source).c_str());
  if (log == nullptr) return;  // no log to write to: nowhere else to report
  const std::wstring entry = Wide(text);
  const wchar_t *strings[] = {entry.c_str()};
  ReportEventW(log, type == EventType::Error ? EVENTLOG_ERROR_TYPE : EVENTLOG_INFORMATION_TYPE, 0, 0, nullptr, 1, 0,
               strings, nullptr);
}

}  // namespace platform
