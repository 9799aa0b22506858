#include "event_log/one_line.h"

namespace platform {

std::string OneLine(std::string_view text) {
  constexpr std::string_view kSeparator = "; ";
  auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
  std::string line;
  line.reserve(text.size());
  bool breakPending = false;
  for (char c : text) {
    if (isBreak(c)) {
      // Only a break with words before it can separate anything.
      breakPending = !line.empty();
      continue;
    }
    if (breakPending) line += kSeparator;
    breakPending = false;
    line += c;
  }
  return line;
}

}  // namespace platform
