#include "HtmlText.h"

#include <cstring>

#include "HtmlLoops.h"
#include "cpu/widest_first.h"

namespace {

// Input of EncloseHtmlInPlace is escaped this many bytes at a time through a
// scratch buffer; small enough that each copy stays a short one.
constexpr std::size_t kPieceSize = 4096;

}  // namespace

std::size_t HtmlLength(std::string_view value) {
  const char *in = value.data(), *const end = in + value.size();
  std::size_t length = value.size();
  platform::WidestFirst(value.size(), [&](auto width) { length += CountHtmlLoop(width, in, end); });
  return length;
}

char *WriteHtml(char *out, std::string_view value) {
  const char *in = value.data(), *const end = in + value.size();
  platform::WidestFirst(value.size(), [&](auto width) { out = WriteHtmlLoop(width, out, in, end); });
  return out;
}

void AppendHtml(std::string &line, std::string_view value) {
  const std::size_t length = HtmlLength(value);
  if (length == value.size()) {  // nothing to escape, as for most values
    line.append(value);
    return;
  }
  const std::size_t start = line.size();
  line.resize(start + length + kHtmlSlack);
  line.resize(static_cast<std::size_t>(WriteHtml(line.data() + start, value) - line.data()));
}

void EncloseHtmlInPlace(char *buffer, std::size_t valueLength, std::size_t htmlLength, std::string_view head,
                        std::string_view tail) {
  // From the end backwards, a piece at a time: a piece's escaped text never
  // starts before the piece itself (the text before it grows or stays), so
  // it only ever covers bytes already read.
  std::memcpy(buffer + head.size() + htmlLength, tail.data(), tail.size());
  char scratch[kPieceSize * kLongestHtml + kHtmlSlack];
  std::size_t unread = valueLength, written = head.size() + htmlLength;
  while (unread > 0) {
    const std::size_t piece = unread < kPieceSize ? unread : kPieceSize;
    unread -= piece;
    const std::size_t length =
        static_cast<std::size_t>(WriteHtml(scratch, std::string_view(buffer + unread, piece)) - scratch);
    written -= length;
    std::memcpy(buffer + written, scratch, length);
  }
  std::memcpy(buffer, head.data(), head.size());
}
