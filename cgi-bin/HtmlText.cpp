#include "HtmlText.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What each byte becomes in the page: itself, or its reference. The text is
// padded to 8 bytes so that one 8-byte copy writes any of them.
struct Html {
  char text[8];
  std::uint8_t length;
};

constexpr std::array<Html, 256> MakeHtmlTable() {
  std::array<Html, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c].text[0] = static_cast<char>(c);
    table[c].length = 1;
  }
  auto reference = [&table](unsigned char c, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) table[c].text[i] = text[i];
    table[c].length = static_cast<std::uint8_t>(text.size());
  };
  reference('&', "&amp;");
  reference('<', "&lt;");
  reference('>', "&gt;");
  reference('"', "&quot;");
  reference('\'', "&#39;");
  reference('\0', "&#xFFFD;");
  return table;
}

constexpr std::array<Html, 256> kHtml = MakeHtmlTable();

char *PutHtml(char *out, char c) {
  const Html &html = kHtml[static_cast<unsigned char>(c)];
  std::memcpy(out, html.text, sizeof html.text);
  return out + html.length;
}

bool NeedsReference(char c) { return kHtml[static_cast<unsigned char>(c)].length != 1; }

// Input of EncloseHtmlInPlace is escaped this many bytes at a time through a
// scratch buffer; small enough that each copy stays a short one.
constexpr std::size_t kPieceSize = 1024;

#if defined(__SSE2__)
// One 16-byte block: which bytes need a reference. & (0x26) and ' (0x27)
// differ only in the lowest bit, so one comparison finds both.
struct Classes {
  __m128i ampOrApostrophe, lessOrGreater, quote, nul;
};

inline Classes Classify(__m128i block) {
  Classes classes;
  classes.ampOrApostrophe = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(1)), _mm_set1_epi8('\''));
  classes.lessOrGreater =
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('<')), _mm_cmpeq_epi8(block, _mm_set1_epi8('>')));
  classes.quote = _mm_cmpeq_epi8(block, _mm_set1_epi8('"'));
  classes.nul = _mm_cmpeq_epi8(block, _mm_setzero_si128());
  return classes;
}

inline unsigned ReferenceMask(__m128i block) {
  const Classes c = Classify(block);
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_or_si128(c.ampOrApostrophe, c.lessOrGreater), _mm_or_si128(c.quote, c.nul))));
}

inline __m128i Load(const char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }
inline void Store(char *at, __m128i block) { _mm_storeu_si128(reinterpret_cast<__m128i *>(at), block); }
#endif

}  // namespace

std::size_t HtmlLength(std::string_view value) {
  const char *in = value.data(), *const end = in + value.size();
  std::size_t length = value.size();
#if defined(__SSE2__)
  // Per-byte counters of each class; each byte counter takes at most 255
  // blocks before it is added up.
  while (end - in >= 16) {
    __m128i amps = _mm_setzero_si128(), angles = amps, quotes = amps, nuls = amps;
    for (int blocks = 0; blocks < 255 && end - in >= 16; ++blocks, in += 16) {
      const Classes c = Classify(Load(in));
      amps = _mm_sub_epi8(amps, c.ampOrApostrophe);
      angles = _mm_sub_epi8(angles, c.lessOrGreater);
      quotes = _mm_sub_epi8(quotes, c.quote);
      nuls = _mm_sub_epi8(nuls, c.nul);
    }
    auto sum = [](__m128i counts) {
      const __m128i halves = _mm_sad_epu8(counts, _mm_setzero_si128());
      return static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
    };
    // The lengths of the references, less the byte each replaces.
    length += 4 * sum(amps) + 3 * sum(angles) + 5 * sum(quotes) + 7 * sum(nuls);
  }
#endif
  for (; in < end; ++in) length += kHtml[static_cast<unsigned char>(*in)].length - 1u;
  return length;
}

char *WriteHtml(char *out, std::string_view value) {
  const char *in = value.data(), *const end = in + value.size();
#if defined(__SSE2__)
  // A block without references is copied whole. In one with references, each
  // run before a reference is copied with one 16-byte store (what it writes
  // past the run is overwritten next); the loads reach 32 bytes ahead.
  while (end - in >= 32) {
    const __m128i block = Load(in);
    unsigned mask = ReferenceMask(block);
    if (mask == 0) {
      Store(out, block);
      in += 16;
      out += 16;
      continue;
    }
    const char *run = in;
    do {
      const char *special = in + __builtin_ctz(mask);
      Store(out, Load(run));
      out += special - run;
      out = PutHtml(out, *special);
      run = special + 1;
      mask &= mask - 1;
    } while (mask != 0);
    Store(out, Load(run));
    out += in + 16 - run;
    in += 16;
  }
#endif
  while (in < end) {
    const char *special = in;
    while (special < end && !NeedsReference(*special)) ++special;
    std::memcpy(out, in, static_cast<std::size_t>(special - in));
    out += special - in;
    if (special == end) break;
    out = PutHtml(out, *special);
    in = special + 1;
  }
  return out;
}

void AppendHtml(std::string &line, std::string_view value) {
  const std::size_t start = line.size();
  line.resize(start + HtmlLength(value) + kHtmlSlack);
  line.resize(static_cast<std::size_t>(WriteHtml(line.data() + start, value) - line.data()));
}

void EncloseHtmlInPlace(char *buffer, std::size_t valueLength, std::size_t htmlLength, std::string_view head,
                        std::string_view tail) {
  // From the end backwards, a piece at a time: a piece's escaped text never
  // starts before the piece itself (the text before it grows or stays), so
  // it only ever covers bytes already read.
  std::memcpy(buffer + head.size() + htmlLength, tail.data(), tail.size());
  char scratch[kPieceSize * sizeof(Html::text) + kHtmlSlack];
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
