// LoadLibraryW by bare name, from the program's own folder and System32
// only: before the first load the search is narrowed to those two
// (SetDefaultDllDirectories, Microsoft's guidance against DLL planting), so a
// DLL planted in the folder the web server starts the program in, or in a
// folder on PATH, is never loaded.
#include <windows.h>

#include <string>

#include "dynamic_library/dynamic_library.h"
#include "system_code_page/system_code_page_windows.h"

namespace platform {
namespace {

// The system's text for code, in the system code page; null when it has none.
// With arguments the inserts are filled from them, else they are left as
// they stand.
std::wstring SystemMessage(DWORD code, const DWORD_PTR *arguments) {
  wchar_t *text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                      (arguments != nullptr ? FORMAT_MESSAGE_ARGUMENT_ARRAY : FORMAT_MESSAGE_IGNORE_INSERTS);
  const DWORD length = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0,
                                      reinterpret_cast<va_list *>(const_cast<DWORD_PTR *>(arguments)));
  std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  return message;
}

// Whether message has an insert other than %1, which the caller has nothing
// to fill with.
bool HasLaterInserts(const std::wstring &message) {
  for (std::size_t at = message.find(L'%'); at != std::wstring::npos; at = message.find(L'%', at + 2)) {
    const wchar_t next = at + 1 < message.size() ? message[at + 1] : L'\0';
    const wchar_t after = at + 2 < message.size() ? message[at + 2] : L'\0';
    if (next >= L'2' && next <= L'9') return true;
    if (next == L'1' && after >= L'0' && after <= L'9') return true;  // %10 and on
  }
  return false;
}

// The system's text for the last error, as Windows words it: its insert %1,
// where it has one, is file (the loader's messages name the file there);
// without a file, or with more inserts than that, the inserts stay as they
// stand. The line end it ends with is dropped.
std::string SystemReason(const char *file = nullptr) {
  const DWORD code = GetLastError();
  std::wstring message = SystemMessage(code, nullptr);
  if (file != nullptr && !message.empty() && !HasLaterInserts(message)) {
    const std::wstring name = WideFromSystemCodePage(file);
    const DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(name.c_str())};
    const std::wstring filled = SystemMessage(code, arguments);
    if (!filled.empty()) message = filled;
  }
  std::string reason = message.empty() ? "error " + std::to_string(code) : SystemCodePageFromWide(message);
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

}  // namespace

void *LoadDynamicLibrary(const char *name, std::string &error) {
  static bool searchHardened = false;
  if (!searchHardened)
    searchHardened = SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32) != 0;
  // A library that cannot be loaded is reported to the caller, never in a
  // message box (there is no one to click it under a web server).
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  HMODULE library = LoadLibraryW(WideFromSystemCodePage(name).c_str());
  if (library == nullptr) error = std::string(name) + ": " + SystemReason(name);
  SetThreadErrorMode(oldMode, nullptr);
  return reinterpret_cast<void *>(library);
}

void *FindLibraryEntry(void *library, const char *name, std::string &error) {
  FARPROC entry = GetProcAddress(static_cast<HMODULE>(library), name);
  if (entry == nullptr) error = SystemReason();
  return reinterpret_cast<void *>(entry);
}

}  // namespace platform
