#include "console.h"

#include <string.h>

#include "quenmark.h"
#include "standard_streams/standard_streams.h"
#include "text/decimal_digits.h"

namespace quenmark {
namespace {

// Zero-initialised, so loading the library runs no initialiser.
constexpr std::size_t kBufferSize = 64 * 1024;
char buffer[kBufferSize];
std::size_t buffered = 0;
bool flushAtExitRegistered = false;
bool outputLost = false;
unsigned long long bytesLost = 0;

// Writes all of bytes to standard output. Once the reader has gone (or any
// other write error), everything after is dropped and counted.
void WriteOut(const char *bytes, std::size_t length) {
  while (length > 0 && !outputLost) {
    long written = platform::WriteStandardOutput(bytes, length);
    if (written < 0) {
      outputLost = true;
      break;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  bytesLost += length;
}

// Tells the admin, once, through standard error (the web server's error log),
// that part of the page never reached the client.
void ReportLostOutput() {
  static bool reported = false;
  if (!outputLost || reported) return;
  reported = true;
  static constexpr char kLead[] = "quenmark: standard output closed by its reader; ";
  static constexpr char kTail[] = " bytes not delivered\n";
  char line[sizeof kLead + 20 + sizeof kTail];
  std::size_t length = sizeof kLead - 1;
  memcpy(line, kLead, length);
  length += DecimalDigits(bytesLost, line + length);
  memcpy(line + length, kTail, sizeof kTail - 1);
  length += sizeof kTail - 1;
  platform::WriteStandardError(line, length);
}

void FlushAtExit() {
  FlushOutput();
  ReportLostOutput();
}

}  // namespace

void AppendOutput(const char *bytes, std::size_t length) {
  if (!BytesFit(buffered, length, kBufferSize)) {
    FlushOutput();
    if (length > kBufferSize) {  // too big to buffer: straight out
      WriteOut(bytes, length);
      return;
    }
  }
  memcpy(buffer + buffered, bytes, length);
  buffered += length;
}

void AppendLine(const char *bytes, std::size_t length) {
  if (LineFits(buffered, length, kBufferSize)) {  // the common case: the line and its end fit
    if (length > 0) memcpy(buffer + buffered, bytes, length);
    buffer[buffered + length] = '\n';
    buffered += length + 1;
    return;
  }
  if (length > 0) AppendOutput(bytes, length);
  AppendOutput("\n", 1);
}

void FlushOutput() {
  WriteOut(buffer, buffered);
  buffered = 0;
}

}  // namespace quenmark

int32_t OpenConsole(void) {
  if (!platform::StandardOutputUsable()) return -1;
  // A client that hangs up must not kill the run.
  platform::SurviveVanishedReader();
  // Output still buffered when the process ends (the caller may never get to
  // CloseConsole) is written then.
  if (!quenmark::flushAtExitRegistered) quenmark::flushAtExitRegistered = platform::CallAtExit(quenmark::FlushAtExit);
  return 0;
}

void CloseConsole(void) {
  quenmark::FlushOutput();
  quenmark::ReportLostOutput();
}

void WriteLn(const char *text) {
  const std::size_t length = text != nullptr ? strlen(text) : 0;
  quenmark::AppendLine(text, length);
}
