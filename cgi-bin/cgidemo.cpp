// cgidemo: a CGI/1.1 program that shows what the web server handed it.
#include "Main.h"
#include "process/process.h"

int main(int argc, char **argv) {
  // Number formatting and character positions follow the system's settings.
  platform::UseSystemLocale();
  platform::RememberArguments(argc, argv);
  try {
    Main();
    return kRunCompleted;
  } catch (const EndOfRun &end) {
    return end.Status();
  }
}
