// The command line and the environment as Windows keeps them (UTF-16),
// handed on in the system code page (CP_ACP), as text crosses into the
// program everywhere else.
#include <windows.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>

#include "process/converted_environment_windows.h"
#include "process/process.h"
#include "system_code_page/system_code_page_windows.h"

namespace platform {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The full path of the program's own file.
std::wstring ModuleFileName() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::wstring();
    if (length < name.size()) return name.substr(0, length);
    if (name.size() >= 32768) return std::wstring();  // longer than any Windows path
    name.resize(name.size() * 2);
  }
}

// The length of the program's own path at the start of line, or 0. A server
// that gives the program no command line of its own makes Windows pass the
// path as it is, unquoted, blanks and all; file names compare without
// regard to case.
std::size_t OwnPathLength(const wchar_t *line) {
  const std::wstring path = ModuleFileName();
  if (path.empty() || wcslen(line) < path.size()) return 0;
  const wchar_t after = line[path.size()];
  if (after != L'\0' && !IsBlank(after)) return 0;
  const int order = CompareStringOrdinal(line, static_cast<int>(path.size()), path.data(),
                                         static_cast<int>(path.size()), TRUE);
  return order == CSTR_EQUAL ? path.size() : 0;
}

}  // namespace

// The command line is one text on Windows; main()'s split copy is not needed.
void RememberArguments(int, char **) {}

std::string CommandLineText() {
  const wchar_t *line = GetCommandLineW();
  // The program's name, as Windows reads it: its own unquoted path, blanks
  // included, or up to the closing quote when it starts with one, else up to
  // the first blank.
  if (const std::size_t ownPath = OwnPathLength(line); ownPath > 0) {
    line += ownPath;
  } else if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && !IsBlank(*line)) ++line;
  }
  while (IsBlank(*line)) ++line;
  return SystemCodePageFromWide(line);
}

// The user's settings from the system, such as the decimal separator for
// numbers, with the characters of the system code page (GetACP), in which
// every text reaches the program. The user's locale may have another code
// page (Windows lets the two differ), and then the C library would count
// characters in a character set the text is not in. ".ACP" would not do: it
// names the user locale's own code page. A code page the C library refuses
// (msvcrt takes no UTF-8, 65001) leaves the user's. (The environment plays
// no part on Windows.)
void UseSystemLocale() {
  std::setlocale(LC_ALL, "");
  char systemCodePage[16];
  std::snprintf(systemCodePage, sizeof systemCodePage, ".%u", GetACP());
  std::setlocale(LC_CTYPE, systemCodePage);
}

std::string EnvironmentVariable(const char *name) {
  const std::wstring wideName = WideFromSystemCodePage(name);
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return std::string();  // not set, or empty
    if (length < value.size()) return SystemCodePageFromWide(std::wstring_view(value.data(), length));
    value.resize(length);
  }
}

// The process environment block in its own order. Entries that start with
// "=" are the per-drive current folders cmd.exe keeps there, not variables;
// the C runtime leaves them out of its environment, and so does this list.
EnvironmentEntries::EnvironmentEntries() {
  wchar_t *block = GetEnvironmentStringsW();
  if (block == nullptr) return;
  auto copy = std::make_unique<ConvertedEnvironment>();
  for (const wchar_t *entry = block; *entry != L'\0'; entry += wcslen(entry) + 1)
    if (*entry != L'=') copy->text.push_back(SystemCodePageFromWide(entry));
  FreeEnvironmentStringsW(block);
  for (const std::string &entry : copy->text) copy->pointers.push_back(entry.c_str());
  entries_ = copy->pointers.data();
  count_ = copy->pointers.size();
  copy_ = {copy.release(), [](const void *text) { delete static_cast<const ConvertedEnvironment *>(text); }};
}

}  // namespace platform
