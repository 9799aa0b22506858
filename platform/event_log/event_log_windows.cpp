// The application event log: RegisterEventSourceW under the given source
// name, one ReportEventW per entry. Each entry is the program's one message
// (event_log_messages.mc, compiled into the program) with the entry's text
// as its insert, so the event viewer shows the text as it is, its CR LF
// pieces over several lines, once the source names the program as its
// message file. An entry the event log refuses goes to standard error, where
// a web server keeps a CGI program's diagnostics, as one line.
#include <windows.h>

#include <string>

#include "event_log/event_log.h"
#include "event_log/one_line.h"
#include "event_log_messages.h"
#include "system_code_page/system_code_page_windows.h"

namespace platform {
namespace {

void WriteToStandardError(const char *source, std::string_view text) {
  const std::string line = std::string(source) + ": " + OneLine(text) + "\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

void OpenEventLog(const char *) {}

void WriteEventLogEntry(const char *source, std::string_view text, EventType type) {
  static HANDLE log = nullptr;
  if (log == nullptr) log = RegisterEventSourceW(nullptr, WideFromSystemCodePage(source).c_str());
  const std::wstring entry = WideFromSystemCodePage(text);
  const wchar_t *strings[] = {entry.c_str()};
  if (log == nullptr ||
      !ReportEventW(log, type == EventType::Error ? EVENTLOG_ERROR_TYPE : EVENTLOG_INFORMATION_TYPE, 0,
                    CGIDEMO_LOG_ENTRY, nullptr, 1, 0, strings, nullptr))
    WriteToStandardError(source, text);
}

}  // namespace platform
