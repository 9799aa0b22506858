// LoadLibraryW by bare name: the program's own folder comes first in the
// search, then the system folders and PATH. The current folder is taken out
// of the search before the first load (SetDllDirectoryW with an empty
// name), so a DLL planted where the web server starts the program is never
// loaded.
#include <windows.h>

#include <string>

#include "dynamic_library/dynamic_library.h"
#include "system_code_page/system_code_page_windows.h"

namespace platform {
namespace {

// The system's text for the last error, without the line end it ends with.
std::string SystemReason() {
  const DWORD code = GetLastError();
  char *text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

}  // namespace

void *LoadDynamicLibrary(const char *name, std::string &error) {
  static bool searchHardened = false;
  if (!searchHardened) searchHardened = SetDllDirectoryW(L"") != 0;
  // A library that cannot be loaded is reported to the caller, never in a
  // message box (there is no one to click it under a web server).
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  HMODULE library = LoadLibraryW(WideFromSystemCodePage(name).c_str());
  if (library == nullptr) error = std::string(name) + ": " + SystemReason();
  SetThreadErrorMode(oldMode, nullptr);
  return reinterpret_cast<void *>(library);
}

void *FindLibraryEntry(void *library, const char *name, std::string &error) {
  FARPROC entry = GetProcAddress(static_cast<HMODULE>(library), name);
  if (entry == nullptr) error = SystemReason();
  return reinterpret_cast<void *>(entry);
}

}  // namespace platform
