#include "process/process.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char **environ;

namespace platform {
namespace {
int argumentCount = 0;
char **arguments = nullptr;

// Whether text begins with prefix (which holds no NUL): compared byte by
// byte, with no length taken of text.
bool StartsWith(const char *text, std::string_view prefix) {
  for (char c : prefix) {
    if (*text++ != c) return false;
  }
  return true;
}
}  // namespace

void RememberArguments(int argc, char **argv) {
  argumentCount = argc;
  arguments = argv;
}

std::string CommandLineText() {
  std::string text;
  for (int i = 1; i < argumentCount; ++i) {
    if (i > 1) text += ' ';
    text += arguments[i];
  }
  return text;
}

// setlocale(LC_ALL, "") takes each category's locale from LC_ALL, the
// category's own LC_ variable or LANG. When the environment holds none of
// them (as under most web servers) the answer is the "C" locale the program
// already runs in, and the call, a good part of the start-up, is skipped.
void UseSystemLocale() {
  for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (StartsWith(*entry, "LC_") || StartsWith(*entry, "LANG=")) {
      std::setlocale(LC_ALL, "");
      return;
    }
  }
}

std::string EnvironmentVariable(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

EnvironmentEntries::EnvironmentEntries() : entries_(environ) {
  if (entries_ != nullptr)
    while (entries_[count_] != nullptr) ++count_;
}

}  // namespace platform
