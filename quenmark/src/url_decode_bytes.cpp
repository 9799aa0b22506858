// The URL decoding loop byte by byte: the whole text where no block loop is
// built, and what the block loops leave.
#include "url_blocks.h"

namespace quenmark {

char *DecodeURLLoop(platform::ByteWidth, char *out, const char *&in, const char *end) {
  // A % with two hex digits after it is their byte, any other % stays as it
  // is. A local copy of in, which the stores cannot change.
  const char *from = in;
  while (from < end) {
    const char c = *from;
    if (c == '%' && end - from > 2 && (kHex.value[static_cast<unsigned char>(from[1])] |
                                       kHex.value[static_cast<unsigned char>(from[2])]) < 16) {
      *out++ = static_cast<char>(kHex.value[static_cast<unsigned char>(from[1])] << 4 |
                                 kHex.value[static_cast<unsigned char>(from[2])]);
      from += 3;
    } else {
      *out++ = c == '+' ? ' ' : c;
      ++from;
    }
  }
  in = end;
  return out;
}

}  // namespace quenmark
