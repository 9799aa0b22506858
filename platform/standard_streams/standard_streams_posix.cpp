#include "standard_streams/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

namespace platform {

bool StandardOutputUsable() { return fcntl(STDOUT_FILENO, F_GETFL) != -1; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

// A client that hangs up must not kill the run: writes then fail with EPIPE.
void SurviveVanishedReader() { signal(SIGPIPE, SIG_IGN); }

long WriteStandardOutput(const char *bytes, std::size_t length) {
  for (;;) {
    ssize_t written = write(STDOUT_FILENO, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    return written < 0 ? -1 : static_cast<long>(written);
  }
}

long ReadStandardInput(char *bytes, std::size_t length) {
  for (;;) {
    ssize_t got = read(STDIN_FILENO, bytes, length);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? 0 : static_cast<long>(got);
  }
}

void WriteStandardError(const char *bytes, std::size_t length) {
  if (write(STDERR_FILENO, bytes, length) < 0) {
    // Nowhere left to report to.
  }
}

bool CallAtExit(void (*function)()) { return atexit(function) == 0; }

}  // namespace platform
