#include "CommandLine.h"

namespace {
int argumentCount = 0;
char **arguments = nullptr;
}  // namespace

void RememberCommandLine(int argc, char **argv) {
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
