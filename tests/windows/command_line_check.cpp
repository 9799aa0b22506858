// Starts the program with chosen command lines, as servers do, and checks the
// command-line line of each page. The program is copied into a folder whose
// name has a blank first, so its unquoted path holds a blank, as under
// "C:\Program Files".
// Usage: command_line_check <folder with cgidemo.exe and quenmark.dll>
//                           <new folder, its name with a blank>
// Prints each failure; exit 1 on any.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

std::wstring Wide(const char *text) {
  std::wstring wide;
  while (*text != '\0') wide += static_cast<wchar_t>(static_cast<unsigned char>(*text++));
  return wide;
}

// The tests' paths are ASCII.
std::string Narrow(const std::wstring &wide) { return std::string(wide.begin(), wide.end()); }

std::wstring WithBackslashes(std::wstring path) {
  for (wchar_t &c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::wstring Upper(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The page the program writes when started as application with command
// line (none when empty), or empty text when it cannot be started.
std::string PageOf(const std::wstring &application, const std::wstring &line) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE outRead, outWrite, inRead, inWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherited, 0)) return "";
  if (!CreatePipe(&inRead, &inWrite, &inherited, 0)) return "";
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  std::wstring commandLine = line;  // CreateProcessW may write to it
  const BOOL started = CreateProcessW(application.empty() ? nullptr : application.c_str(),
                                      line.empty() ? nullptr : commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(outWrite);
  CloseHandle(inRead);
  std::string page;
  if (started) {
    const char body[] = "item=v";
    DWORD count = 0;
    WriteFile(inWrite, body, sizeof body - 1, &count, nullptr);
    CloseHandle(inWrite);
    char chunk[4096];
    while (ReadFile(outRead, chunk, sizeof chunk, &count, nullptr) && count > 0) page.append(chunk, count);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  } else {
    CloseHandle(inWrite);
  }
  CloseHandle(outRead);
  return page;
}

std::string CommandLineShown(const std::string &page) {
  const std::string head = "The command string argument (Command$) is [", tail = "]<p>";
  const std::size_t start = page.find(head);
  if (start == std::string::npos) return "(no command-line line)";
  const std::size_t end = page.find(tail, start);
  return end == std::string::npos ? "(no end)" : page.substr(start + head.size(), end - start - head.size());
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::printf("usage: command_line_check <program folder> <new folder>\n");
    return 2;
  }
  const std::wstring from = WithBackslashes(Wide(argv[1])), folder = WithBackslashes(Wide(argv[2]));
  if (folder.find(L' ') == std::wstring::npos) {
    std::printf("FAIL: the folder's name has no blank\n");
    return 1;
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t *file : {L"\\cgidemo.exe", L"\\quenmark.dll"}) {
    if (!CopyFileW((from + file).c_str(), (folder + file).c_str(), FALSE)) {
      std::printf("FAIL: cannot copy the program into the folder (error %lu)\n", GetLastError());
      return 1;
    }
  }
  SetEnvironmentVariableW(L"CONTENT_LENGTH", L"6");  // a posted body, so the page shows the line
  const std::wstring program = folder + L"\\cgidemo.exe";
  struct Case {
    const char *name;
    std::wstring application;  // empty: none, the command line names the program
    std::wstring line;         // empty: none, Windows makes one from the application
    std::string shown;
  };
  const Case cases[] = {
      {"the unquoted path alone, as Windows passes it for a server that gives none", program, program, ""},
      {"no command line at all", program, L"", ""},
      {"the unquoted path and arguments", program, program + L" index words", "index words"},
      {"the unquoted path in other case", program, Upper(program) + L"  x", "x"},
      {"the quoted path", L"", L"\"" + program + L"\"", ""},
      {"the quoted path and arguments", L"", L"\"" + program + L"\" a <b>", "a &lt;b&gt;"},
      {"a bare name and arguments", program, L"cgidemo hello", "hello"},
      {"a bare name alone", program, L"cgidemo.exe", ""},
      // Only the whole path counts: a longer name is read up to its first
      // blank, as before.
      {"a name the program's path is the start of", program, program + L"x y",
       Narrow(program.substr(program.find(L' ') + 1)) + "x y"},
  };
  for (const Case &c : cases) {
    const std::string shown = CommandLineShown(PageOf(c.application, c.line));
    if (shown != c.shown) {
      std::printf("FAIL: %s: shown [%s], expected [%s]\n", c.name, shown.c_str(), c.shown.c_str());
      ++failures;
    }
  }
  if (failures == 0) std::printf("all checks passed\n");
  return failures == 0 ? 0 : 1;
}
