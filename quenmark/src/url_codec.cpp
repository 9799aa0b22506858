#include "url_codec.h"

#include <new>

#include "counted_result.h"
#include "quenmark.h"

namespace quenmark {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool KeptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

}  // namespace

std::size_t DecodeURLInto(std::string_view text, char *out) {
  char *next = out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      *next++ = ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      *next++ = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      *next++ = c;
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
  // result and the result is then cut to size.
  const std::string_view source(text);
  if (source.empty()) return nullptr;
  CountedString decoded = CountedStringAlloc(nullptr, static_cast<uint32_t>(source.size()));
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
