// The decoding loop of url_blocks.h in 32-byte AVX2 blocks. Built with AVX2
// enabled and called only after platform::HasAvx2(): nothing here but the
// loop may have external linkage.
#include "cpu/byte_blocks.h"
#include "url_blocks.h"

namespace quenmark {

char *DecodeURLLoop(platform::Avx2Width, char *out, const char *&in, const char *end) {
  return DecodeURLBlocks<platform::Avx2Bytes>(out, in, end);
}

}  // namespace quenmark
