// Checks that the program is a valid message file for its event source: its
// entry message, loaded from cgidemo.exe the way the event viewer loads it
// and filled with an entry's text, gives exactly that text, line ends and
// percent signs included.
// Usage: message_table_check <cgidemo.exe>. Prints each failure; exit 1 on any.
#include <windows.h>

#include <cstdio>
#include <string>

#include "event_log_messages.h"

namespace {

std::wstring Wide(const char *text) {
  std::wstring wide;
  while (*text != '\0') wide += static_cast<wchar_t>(static_cast<unsigned char>(*text++));
  return wide;
}

std::string Shown(const std::wstring &text) {
  std::string shown;
  for (wchar_t c : text) {
    if (c == L'\r') shown += "\\r";
    else if (c == L'\n') shown += "\\n";
    else if (c < 0x80) shown += static_cast<char>(c);
    else shown += "\\u" + std::to_string(static_cast<unsigned>(c));
  }
  return shown;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::printf("usage: message_table_check <cgidemo.exe>\n");
    return 2;
  }
  HMODULE program = LoadLibraryExW(Wide(argv[1]).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (program == nullptr) {
    std::printf("FAIL: cannot load %s as a data file (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  const wchar_t *texts[] = {
      L"cgidemo started",
      L"\r\nError 53 in statement 12: File not found\r\nsecond line\r\n",
      L"100% sure: %1 %2!d! %% %n %0 %r %. %!",  // format codes in the text stay text
      L"quen\u00e9mark \u20ac \uff1c",
      L"",
  };
  int failures = 0;
  for (const wchar_t *text : texts) {
    wchar_t *message = nullptr;
    const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(text)};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       program, CGIDEMO_LOG_ENTRY, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<wchar_t *>(&message), 0, reinterpret_cast<va_list *>(const_cast<DWORD_PTR *>(inserts)));
    const std::wstring got = length > 0 ? std::wstring(message, length) : std::wstring();
    if (length == 0 && *text != L'\0') {
      std::printf("FAIL: no message %lu (error %lu)\n", static_cast<unsigned long>(CGIDEMO_LOG_ENTRY), GetLastError());
      ++failures;
    } else if (got != text) {
      std::printf("FAIL: [%s] became [%s]\n", Shown(text).c_str(), Shown(got).c_str());
      ++failures;
    }
    LocalFree(message);
  }
  FreeLibrary(program);
  if (failures == 0) std::printf("all checks passed\n");
  return failures == 0 ? 0 : 1;
}
