// The escaping loops of HtmlBlocks.h in 32-byte AVX2 blocks. Built with
// AVX2 enabled and called only after platform::HasAvx2(): nothing here but
// the two loops may have external linkage.
#include "HtmlBlocks.h"
#include "cpu/byte_blocks.h"

namespace {

struct Avx2 : platform::Avx2Bytes {
  // The bytes that need a reference all differ in their low half: NUL 0x00,
  // " 0x22, & 0x26, ' 0x27, < 0x3C, > 0x3E. So two lookups by the low half
  // find them: the high half such a byte must have (0xFF: there is none),
  // and what its reference adds.
  static Block Matches(Block block, Block &low) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    low = _mm256_and_si256(block, nibble);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble);
    const __m256i wanted = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0x0, -1, 0x2, -1, -1, -1, 0x2, 0x2, -1, -1, -1, -1, 0x3, -1, 0x3, -1));
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(wanted, low), high);
  }
  static std::uint32_t ReferenceMask(Block block) {
    Block low;
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(Matches(block, low)));
  }
  static Block ExtraLengths(Block block) {
    Block low;
    const __m256i matches = Matches(block, low);
    const __m256i extra = _mm256_broadcastsi128_si256(_mm_setr_epi8(7, 0, 5, 0, 0, 0, 4, 4, 0, 0, 0, 0, 3, 0, 3, 0));
    return _mm256_and_si256(_mm256_shuffle_epi8(extra, low), matches);
  }
};

}  // namespace

std::size_t CountHtmlLoop(platform::Avx2Width, const char *&in, const char *end) {
  return CountHtmlBlocks<Avx2>(in, end);
}

char *WriteHtmlLoop(platform::Avx2Width, char *out, const char *&in, const char *end) {
  return WriteHtmlBlocks<Avx2>(out, in, end);
}
