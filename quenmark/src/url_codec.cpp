#include "url_codec.h"

#include <array>
#include <new>

#include "counted_result.h"
#include "quenmark.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quenmark {
namespace {

// The value of each byte as a hex digit, 0xFF for a byte that is none.
constexpr std::array<unsigned char, 256> MakeHexTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = 0xFF;
    if (c >= '0' && c <= '9') table[c] = static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f') table[c] = static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') table[c] = static_cast<unsigned char>(c - 'A' + 10);
  }
  return table;
}

constexpr std::array<unsigned char, 256> kHexValue = MakeHexTable();

bool KeptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// Decodes the % at in: its byte when two hex digits follow, else the % as it
// stands. Advances in past what it used.
char DecodePercent(const char *&in, const char *end) {
  if (end - in > 2) {
    const unsigned high = kHexValue[static_cast<unsigned char>(in[1])];
    const unsigned low = kHexValue[static_cast<unsigned char>(in[2])];
    if ((high | low) < 16) {
      in += 3;
      return static_cast<char>(high << 4 | low);
    }
  }
  ++in;
  return '%';
}

}  // namespace

std::size_t DecodeURLInto(std::string_view text, char *out) {
  const char *in = text.data(), *const end = in + text.size();
  char *next = out;
#if defined(__SSE2__)
  // 16 bytes at a time: each + turned into a blank in the block, which is
  // stored whole; at a % the output goes on from just before it (what the
  // store wrote past it is overwritten). The output never gets ahead of the
  // input, so the stores stay inside out's text.size() bytes.
  while (end - in >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    block = _mm_xor_si128(block, _mm_and_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('+')), _mm_set1_epi8('+' ^ ' ')));
    const unsigned percents = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('%'))));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(next), block);
    if (percents == 0) {
      in += 16;
      next += 16;
      continue;
    }
    const int skipped = __builtin_ctz(percents);
    in += skipped;
    next += skipped;
    do *next++ = DecodePercent(in, end);
    while (in < end && *in == '%');
  }
#endif
  while (in < end) {
    const char c = *in;
    if (c == '%') {
      *next++ = DecodePercent(in, end);
    } else {
      *next++ = c == '+' ? ' ' : c;
      ++in;
    }
  }
  return static_cast<std::size_t>(next - out);
}

std::string DecodeURL(std::string_view text) {
  std::string decoded(text.size(), '\0');
  decoded.resize(DecodeURLInto(text, decoded.data()));
  return decoded;
}

std::string EncodeURL(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (unsigned char c : text) {
    if (KeptAsIs(c)) {
      encoded += static_cast<char>(c);
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

}  // namespace quenmark

CountedString URLDecode(const char *text) {
  if (text == nullptr) return nullptr;
  // Decoding never lengthens the text, so it is decoded straight into the
  // result (left unset first: every byte kept is written) and the result is
  // then cut to size.
  const std::string_view source(text);
  if (source.empty()) return nullptr;
  CountedString decoded = CountedStringResize(nullptr, static_cast<uint32_t>(source.size()));
  if (decoded == nullptr) return nullptr;
  return CountedStringResize(decoded, static_cast<uint32_t>(quenmark::DecodeURLInto(source, decoded)));
}

CountedString URLEncode(const char *text) {
  if (text == nullptr) return nullptr;
  try {
    return quenmark::ToCountedString(quenmark::EncodeURL(text));
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
