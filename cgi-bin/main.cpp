// cgidemo: a CGI/1.1 program that shows what the web server handed it.
#include <clocale>

#include "CommandLine.h"
#include "Main.h"

int main(int argc, char **argv) {
  // Number formatting and character positions follow the system's settings.
  std::setlocale(LC_ALL, "");
  RememberCommandLine(argc, argv);
  try {
    Main();
    return kRunCompleted;
  } catch (const EndOfRun &end) {
    return end.Status();
  }
}
