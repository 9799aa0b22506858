// Loads the library the way the program does on a Windows without
// SetDefaultDllDirectories (platform::LoadFromProgramFolder), called directly
// since Wine has the function, and checks that the search stays as narrow:
// the program's own quenmark.dll is loaded, not one in the current folder,
// a library that is only in the current folder and on PATH is not loaded,
// and the current folder is out of every later search.
// Usage: dll_search_check <a stand-in quenmark.dll> <work folder>
// The check's own folder holds the real quenmark.dll. Prints each failure;
// exit 1 on any.
#include <windows.h>

#include <cstdio>
#include <string>

#include "dynamic_library/dynamic_library_windows.h"

namespace {

int failures = 0;

void Fail(const char *what, const std::string &detail) {
  std::printf("FAIL: %s: %s\n", what, detail.c_str());
  ++failures;
}

// The tests' paths are ASCII.
std::wstring Wide(const char *text) {
  std::wstring wide;
  while (*text != '\0') wide += static_cast<wchar_t>(static_cast<unsigned char>(*text++));
  return wide;
}

std::string Narrow(const std::wstring &wide) { return std::string(wide.begin(), wide.end()); }

std::wstring WithBackslashes(std::wstring path) {
  for (wchar_t &c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// The full path of a loaded module, or of the program for null.
std::wstring FileOf(HMODULE module) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH * 4);
  return std::wstring(path, length);
}

bool SamePath(const std::wstring &a, const std::wstring &b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::printf("usage: dll_search_check <stand-in quenmark.dll> <work folder>\n");
    return 2;
  }
  const std::wstring standIn = WithBackslashes(Wide(argv[1])), work = WithBackslashes(Wide(argv[2]));
  std::wstring programFolder = FileOf(nullptr);
  programFolder.resize(programFolder.find_last_of(L'\\') + 1);

  // The work folder, the current folder from now on, holds copies of a
  // stand-in library: one named as the real one, and others by names the
  // program's folder does not have. Its folder path, first on PATH, holds
  // one of them too.
  const std::wstring onPath = work + L"\\path";
  CreateDirectoryW(work.c_str(), nullptr);
  CreateDirectoryW(onPath.c_str(), nullptr);
  for (const std::wstring &copy : {work + L"\\quenmark.dll", work + L"\\before.dll", work + L"\\after.dll",
                                   work + L"\\elsewhere.dll", onPath + L"\\elsewhere.dll"}) {
    if (!CopyFileW(standIn.c_str(), copy.c_str(), FALSE)) {
      std::printf("FAIL: cannot copy %s to %s (error %lu)\n", argv[1], Narrow(copy).c_str(), GetLastError());
      return 1;
    }
  }
  if (!SetCurrentDirectoryW(work.c_str())) {
    std::printf("FAIL: cannot enter the work folder (error %lu)\n", GetLastError());
    return 1;
  }
  wchar_t path[32767];
  const DWORD pathLength = GetEnvironmentVariableW(L"PATH", path, 32767);
  SetEnvironmentVariableW(L"PATH", (onPath + L";" + std::wstring(path, pathLength)).c_str());

  // Before: the current folder is searched, so a library planted there
  // would be found (else this check could not tell the difference).
  HMODULE before = LoadLibraryW(L"before.dll");
  if (before == nullptr)
    Fail("before the narrowing, a library in the current folder", "not loaded: the check shows nothing");
  else if (!SamePath(FileOf(before), work + L"\\before.dll"))
    Fail("before the narrowing, a library in the current folder", "loaded from " + Narrow(FileOf(before)));

  // The program's own library, though the current folder has one too.
  std::string error;
  void *library = platform::LoadFromProgramFolder("quenmark.dll", error);
  if (library == nullptr)
    Fail("quenmark.dll beside the program", "not loaded: " + error);
  else if (!SamePath(FileOf(static_cast<HMODULE>(library)), programFolder + L"quenmark.dll"))
    Fail("quenmark.dll beside the program", "loaded from " + Narrow(FileOf(static_cast<HMODULE>(library))) +
                                                ", not from " + Narrow(programFolder));

  // A library only in the current folder and on PATH: not loaded, and the
  // reason names it.
  error.clear();
  void *elsewhere = platform::LoadFromProgramFolder("elsewhere.dll", error);
  if (elsewhere != nullptr)
    Fail("a library only in the current folder and on PATH", "loaded from " +
                                                                 Narrow(FileOf(static_cast<HMODULE>(elsewhere))));
  else if (error.rfind("elsewhere.dll: ", 0) != 0 || error.size() <= 15)
    Fail("a library only in the current folder and on PATH", "no reason given: [" + error + "]");

  // After: the current folder is out of the search of every later load.
  HMODULE after = LoadLibraryW(L"after.dll");
  if (after != nullptr)
    Fail("after the narrowing, a library in the current folder", "loaded from " + Narrow(FileOf(after)));

  if (before != nullptr) FreeLibrary(before);
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
  SetCurrentDirectoryW(programFolder.c_str());
  for (const std::wstring &copy : {work + L"\\quenmark.dll", work + L"\\before.dll", work + L"\\after.dll",
                                   work + L"\\elsewhere.dll", onPath + L"\\elsewhere.dll"})
    DeleteFileW(copy.c_str());
  RemoveDirectoryW(onPath.c_str());
  RemoveDirectoryW(work.c_str());
  if (failures == 0) std::printf("all checks passed\n");
  return failures == 0 ? 0 : 1;
}
