// LoadLibraryW by bare name, from the program's own folder and System32
// only: before the first load the search is narrowed to those two
// (SetDefaultDllDirectories, Microsoft's guidance against DLL planting), so a
// DLL planted in the folder the web server starts the program in, or in a
// folder on PATH, is never loaded.
//
// SetDefaultDllDirectories came with Windows 8; Windows 7 and Server 2008 R2
// have it only with update KB2533623. It is looked up at run time, as a
// static import of it would keep the loader from starting the program there
// at all. Where it is missing (or refuses), the library is loaded by its full
// path in the program's folder instead, with the current folder taken out of
// the search first (LoadFromProgramFolder, see dynamic_library_windows.h).
#include <windows.h>

#include <string>

#include "dynamic_library/dynamic_library.h"
#include "dynamic_library/dynamic_library_windows.h"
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

// LoadLibraryW of file, never with a message box for a library that cannot
// be loaded (there is no one to click it under a web server); on failure
// error names the library and gives the loader's reason.
void *Load(const std::wstring &file, const char *name, std::string &error) {
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  HMODULE library = LoadLibraryW(file.c_str());
  if (library == nullptr) error = std::string(name) + ": " + SystemReason(name);
  SetThreadErrorMode(oldMode, nullptr);
  return reinterpret_cast<void *>(library);
}

// The folder of the program's file, ending in its separator; empty when
// Windows cannot say (with the reason in the last error).
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Cut short: a longer path (up to the 32767 characters of an
    // extended-length one).
    if (path.size() > 32767) return std::wstring();
    path.resize(path.size() * 2);
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) {
    SetLastError(ERROR_BAD_PATHNAME);
    return std::wstring();
  }
  path.resize(separator + 1);
  return path;
}

// Narrows the search of every later load to the program's folder and
// System32, where this Windows has SetDefaultDllDirectories.
bool NarrowSearch() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI *)(DWORD);
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return false;
  // The cast through void (*)() keeps GCC from warning about a function
  // pointer of another type.
  const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
  return setDefaultDllDirectories != nullptr &&
         setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32) != 0;
}

}  // namespace

void *LoadFromProgramFolder(const char *name, std::string &error) {
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) {
    error = std::string(name) + ": the program's folder is unknown: " + SystemReason();
    return nullptr;
  }
  // With a folder of its own set, the search of this and every later load
  // (the libraries the loaded one imports included) leaves out the current
  // folder: the program's folder, that folder, the system's folders, PATH.
  // The program's folder is that folder here. (An empty one would do the
  // same on Windows, but Wine takes it for none.)
  if (!SetDllDirectoryW(folder.c_str())) {
    error = std::string(name) + ": the current folder could not be taken out of the search: " + SystemReason();
    return nullptr;
  }
  return Load(folder + WideFromSystemCodePage(name), name, error);
}

void *LoadDynamicLibrary(const char *name, std::string &error) {
  // Decided at the first load; a failed attempt to narrow is not repeated.
  enum class Search { kUndecided, kNarrowed, kProgramFolder };
  static Search search = Search::kUndecided;
  if (search == Search::kUndecided) search = NarrowSearch() ? Search::kNarrowed : Search::kProgramFolder;
  if (search == Search::kProgramFolder) return LoadFromProgramFolder(name, error);
  return Load(WideFromSystemCodePage(name), name, error);
}

void *FindLibraryEntry(void *library, const char *name, std::string &error) {
  FARPROC entry = GetProcAddress(static_cast<HMODULE>(library), name);
  if (entry == nullptr) error = SystemReason();
  return reinterpret_cast<void *>(entry);
}

}  // namespace platform
