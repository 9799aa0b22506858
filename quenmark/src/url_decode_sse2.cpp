// The decoding loop of url_blocks.h in 16-byte SSE2 blocks, the baseline of
// x86-64.
#include "cpu/byte_blocks.h"
#include "url_blocks.h"

namespace quenmark {

char *DecodeURLLoop(platform::Sse2Width, char *out, const char *&in, const char *end) {
  return DecodeURLBlocks<platform::Sse2Bytes>(out, in, end);
}

}  // namespace quenmark
