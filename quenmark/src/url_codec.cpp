#include "url_codec.h"

#include <new>

#include "counted_result.h"
#include "quenmark.h"

#include "cpu/widest_first.h"
#include "url_decode_loops.h"

namespace quenmark {
namespace {

bool KeptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

}  // namespace

std::size_t DecodeURLInto(std::string_view text, char *out) {
  const char *in = text.data(), *const end = in + text.size();
  char *next = out;
  platform::WidestFirst(text.size(), [&](auto width) { next = DecodeURLLoop(width, next, in, end); });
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
