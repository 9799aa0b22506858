// The escaping loops byte by byte, through the table of HtmlBlocks.h: the
// whole input where no block loop is built, and what the block loops leave.
#include "HtmlBlocks.h"

std::size_t CountHtmlLoop(platform::ByteWidth, const char *&in, const char *end) {
  std::size_t extra = 0;
  for (const char *at = in; at < end; ++at) extra += kHtml.length[static_cast<unsigned char>(*at)] - 1u;
  in = end;
  return extra;
}

char *WriteHtmlLoop(platform::ByteWidth, char *out, const char *&in, const char *end) {
  // The next byte that needs a reference is looked up, and the run before it
  // copied at once. A local copy of in, which the stores cannot change.
  const char *from = in;
  while (from < end) {
    const char *special = from;
    while (special < end && kHtml.length[static_cast<unsigned char>(*special)] == 1) ++special;
    std::memcpy(out, from, static_cast<std::size_t>(special - from));
    out += special - from;
    if (special == end) break;
    out = PutHtml(out, *special);
    from = special + 1;
  }
  in = end;
  return out;
}
