// The process's standard input, output and error as the support library
// uses them: raw bytes, no translation of line ends.
#pragma once

#include <cstddef>

namespace platform {

// True when standard output is open and can be written to.
bool StandardOutputUsable();

// True when standard output is a terminal (a console window of its own).
bool StandardOutputIsTerminal();

// From here on a reader of standard output that goes away does not end the
// process; writes to it fail instead.
void SurviveVanishedReader();

// Writes up to length bytes; the number written, or -1 when standard output
// can take nothing more (its reader has gone, or it is not open).
long WriteStandardOutput(const char *bytes, std::size_t length);

// Reads up to length bytes; the number read, 0 at the end of input or when
// standard input is not open.
long ReadStandardInput(char *bytes, std::size_t length);

// Writes a diagnostic; failures are ignored, there is nowhere to report them.
void WriteStandardError(const char *bytes, std::size_t length);

// Calls function once when the process ends normally.
bool CallAtExit(void (*function)());

}  // namespace platform
