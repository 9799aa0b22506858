// The escaping loops byte by byte, through the table of HtmlBlocks.h: the
// whole input where no block loop is built, and what the block loops leave.
#include "HtmlBlocks.h"

std::size_t CountHtmlLoop(platform::ByteWidth, const char *&in, const char *end) {
  std::size_t extra = 0;
  for (; in < end; ++in) extra += kHtml.length[static_cast<unsigned char>(*in)] - 1u;
  return extra;
}

char *WriteHtmlLoop(platform::ByteWidth, char *out, const char *&in, const char *end) {
  // The next byte that needs a reference is looked up, and the run before it
  // copied at once.
  while (in < end) {
    const char *special = in;
    while (special < end && kHtml.length[static_cast<unsigned char>(*special)] == 1) ++special;
    std::memcpy(out, in, static_cast<std::size_t>(special - in));
    out += special - in;
    in = special;
    if (special == end) break;
    out = PutHtml(out, *special);
    ++in;
  }
  return out;
}
