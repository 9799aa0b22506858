// Buffered standard output shared by the console entries.
#pragma once

#include <cstddef>

namespace quenmark {

// Appends bytes to the output buffer, writing it out when it fills.
void AppendOutput(const char *bytes, std::size_t length);

// Appends bytes and a line feed.
void AppendLine(const char *bytes, std::size_t length);

// Writes out whatever is buffered.
void FlushOutput();

}  // namespace quenmark
