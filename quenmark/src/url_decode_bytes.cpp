// The URL decoding loop byte by byte: the whole text where no block loop is
// built, and what the block loops leave.
#include "url_blocks.h"

namespace quenmark {

char *DecodeURLLoop(platform::ByteWidth, char *out, const char *&in, const char *end) {
  // A % with two hex digits after it is their byte, any other % stays as it
  // is.
  while (in < end) {
    const char c = *in;
    if (c == '%' && end - in > 2 && (kHex.value[static_cast<unsigned char>(in[1])] |
                                     kHex.value[static_cast<unsigned char>(in[2])]) < 16) {
      *out++ = static_cast<char>(kHex.value[static_cast<unsigned char>(in[1])] << 4 |
                                 kHex.value[static_cast<unsigned char>(in[2])]);
      in += 3;
    } else {
      *out++ = c == '+' ? ' ' : c;
      ++in;
    }
  }
  return out;
}

}  // namespace quenmark
