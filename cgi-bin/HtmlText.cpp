#include "HtmlText.h"

#include <cstring>

#include "HtmlBlocks.h"
#include "cpu/byte_blocks.h"
#include "cpu/cpu_features.h"

namespace {

#if defined(__SSE2__)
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
#endif

#if defined(CGIDEMO_AVX2)
// The wide loops only pay once a value is long enough to fill their blocks;
// short values never ask what the processor offers.
constexpr std::size_t kWideFrom = 256;

bool UseAvx2(std::size_t size) { return size >= kWideFrom && platform::HasAvx2(); }
#endif

// Input of EncloseHtmlInPlace is escaped this many bytes at a time through a
// scratch buffer; small enough that each copy stays a short one.
constexpr std::size_t kPieceSize = 4096;

}  // namespace

std::size_t HtmlLength(std::string_view value) {
  const char *in = value.data(), *const end = in + value.size();
  std::size_t length = value.size();
#if defined(CGIDEMO_AVX2)
  if (UseAvx2(value.size())) length += CountHtmlAvx2(in, end);
#endif
#if defined(__SSE2__)
  length += CountHtmlBlocks<Sse2>(in, end);
#endif
  for (; in < end; ++in) length += kHtml.length[static_cast<unsigned char>(*in)] - 1u;
  return length;
}

char *WriteHtml(char *out, std::string_view value) {
  const char *in = value.data(), *const end = in + value.size();
#if defined(CGIDEMO_AVX2)
  if (UseAvx2(value.size())) out = WriteHtmlAvx2(out, in, end);
#endif
#if defined(__SSE2__)
  out = WriteHtmlBlocks<Sse2>(out, in, end);
#endif
  // The rest: the next byte that needs a reference is looked up, and the run
  // before it copied at once.
  while (in < end) {
    const char *special = in;
    while (special < end && kHtml.length[static_cast<unsigned char>(*special)] == 1) ++special;
    std::memcpy(out, in, static_cast<std::size_t>(special - in));
    out += special - in;
    if (special == end) break;
    out = PutHtml(out, *special);
    in = special + 1;
  }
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
