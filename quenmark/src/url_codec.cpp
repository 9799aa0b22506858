#include "url_codec.h"

#include <cstdint>

#include "automation/counted_string_make.h"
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

bool EncodedURLLength(std::string_view text, std::size_t most, std::size_t &length) {
  std::size_t escaped = 0;
  for (unsigned char c : text) escaped += KeptAsIs(c) || c == ' ' ? 0 : 1;
  return EncodedSize(text.size(), escaped, most, length);
}

void EncodeURLInto(std::string_view text, char *out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (KeptAsIs(c)) {
      *out++ = static_cast<char>(c);
    } else if (c == ' ') {
      *out++ = '+';
    } else {
      *out++ = '%';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 15];
    }
  }
}

}  // namespace quenmark

CountedString URLDecode(const char *text) {
  if (text == nullptr) return nullptr;
  // Decoding never lengthens the text, so it is decoded straight into the
  // result (left unset first: every byte kept is written) and the result is
  // then cut to size.
  const std::string_view source(text);
  // The room is the text's size, which must fit a counted string's count.
  if (source.empty() || !quenmark::FitsCountedString(source.size())) return nullptr;
  CountedString decoded = CountedStringResize(nullptr, static_cast<uint32_t>(source.size()));
  if (decoded == nullptr) return nullptr;
  return CountedStringResize(decoded, static_cast<uint32_t>(quenmark::DecodeURLInto(source, decoded)));
}

CountedString URLEncode(const char *text) {
  if (text == nullptr) return nullptr;
  const std::string_view source(text);
  std::size_t length = 0;
  if (!quenmark::EncodedURLLength(source, quenmark::kMostCountedBytes, length) || length == 0) return nullptr;
  CountedString encoded = CountedStringResize(nullptr, static_cast<uint32_t>(length));
  if (encoded != nullptr) quenmark::EncodeURLInto(source, encoded);
  return encoded;
}
