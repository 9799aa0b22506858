// Buffered standard output shared by the console entries.
#pragma once

#include <cstddef>

namespace quenmark {

// Whether length more bytes fit after the buffered ones in a buffer of size
// bytes (buffered at most size), and whether they fit with a line feed after
// them. Written as differences, which cannot wrap whatever length a caller
// passes; a sum could.
constexpr bool BytesFit(std::size_t buffered, std::size_t length, std::size_t size) {
  return length <= size - buffered;
}
constexpr bool LineFits(std::size_t buffered, std::size_t length, std::size_t size) {
  return length < size - buffered;
}

// Appends bytes to the output buffer, writing it out when it fills.
void AppendOutput(const char *bytes, std::size_t length);

// Appends bytes and a line feed.
void AppendLine(const char *bytes, std::size_t length);

// Writes out whatever is buffered.
void FlushOutput();

}  // namespace quenmark
