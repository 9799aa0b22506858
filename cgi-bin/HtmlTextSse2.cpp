// The escaping loops of HtmlBlocks.h in 16-byte SSE2 blocks, the baseline
// of x86-64.
#include "HtmlBlocks.h"
#include "cpu/byte_blocks.h"

namespace {

struct Sse2 : platform::Sse2Bytes {
  // The bytes of a block by the reference they need. & (0x26) and ' (0x27)
  // differ only in the lowest bit, so one comparison finds both.
  struct Classes {
    __m128i ampOrApostrophe, lessOrGreater, quote, nul;
    explicit Classes(__m128i block)
        : ampOrApostrophe(_mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(1)), _mm_set1_epi8('\''))),
          lessOrGreater(
              _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('<')), _mm_cmpeq_epi8(block, _mm_set1_epi8('>')))),
          quote(_mm_cmpeq_epi8(block, _mm_set1_epi8('"'))),
          nul(_mm_cmpeq_epi8(block, _mm_setzero_si128())) {}
  };
  static std::uint32_t ReferenceMask(Block block) {
    const Classes c(block);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(c.ampOrApostrophe, c.lessOrGreater), _mm_or_si128(c.quote, c.nul))));
  }
  static Block ExtraLengths(Block block) {
    const Classes c(block);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(c.ampOrApostrophe, _mm_set1_epi8(4)),
                                     _mm_and_si128(c.lessOrGreater, _mm_set1_epi8(3))),
                        _mm_or_si128(_mm_and_si128(c.quote, _mm_set1_epi8(5)), _mm_and_si128(c.nul, _mm_set1_epi8(7))));
  }
};

}  // namespace

std::size_t CountHtmlLoop(platform::Sse2Width, const char *&in, const char *end) {
  return CountHtmlBlocks<Sse2>(in, end);
}

char *WriteHtmlLoop(platform::Sse2Width, char *out, const char *&in, const char *end) {
  return WriteHtmlBlocks<Sse2>(out, in, end);
}
