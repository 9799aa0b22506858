// cgidemo: a CGI/1.1 program that shows what the web server handed it.
#include <clocale>
#include <cstring>

#include "CommandLine.h"
#include "Main.h"

extern char **environ;

namespace {

// setlocale(LC_ALL, "") takes each category's locale from LC_ALL, the
// category's own LC_ variable or LANG. When the environment holds none of
// them (as under most web servers) the answer is the "C" locale the program
// already runs in, and the call, a good part of the start-up, is skipped.
bool EnvironmentNamesLocale() {
  for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "LC_", 3) == 0 || std::strncmp(*entry, "LANG=", 5) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  // Number formatting and character positions follow the system's settings.
  if (EnvironmentNamesLocale()) std::setlocale(LC_ALL, "");
  RememberCommandLine(argc, argv);
  try {
    Main();
    return kRunCompleted;
  } catch (const EndOfRun &end) {
    return end.Status();
  }
}
