// Pieces the page and the log entries are built from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr const char kCRLF[] = "\r\n";

// A page line that starts with lead and has room for what a line usually
// holds, so appending an escaped value and the line's end takes one heap
// block rather than one per growth.
inline constexpr std::size_t kUsualLineRoom = 256;
inline std::string StartLine(std::string_view lead) {
  std::string line;
  line.reserve(kUsualLineRoom);
  line.append(lead);
  return line;
}
