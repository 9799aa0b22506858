// URL coding of form values (application/x-www-form-urlencoded).
#pragma once

#include <string>
#include <string_view>

namespace quenmark {

// Decodes text into out, which has room for text.size() bytes (decoding
// never lengthens); returns the number of bytes written. %XX (either case)
// becomes its byte and + a blank; a % not followed by two hex digits stays as
// it is.
std::size_t DecodeURLInto(std::string_view text, char *out);

// Encodes text into out, which has room for EncodedURLLength(text) bytes:
// letters, digits and -_.~ as they are, a blank as +, every other byte %XX.
std::size_t EncodedURLLength(std::string_view text);
void EncodeURLInto(std::string_view text, char *out);

// Both as strings, for callers that have the C++ runtime (the library itself
// does not call them).
inline std::string DecodeURL(std::string_view text) {
  std::string decoded(text.size(), '\0');
  decoded.resize(DecodeURLInto(text, decoded.data()));
  return decoded;
}

inline std::string EncodeURL(std::string_view text) {
  std::string encoded(EncodedURLLength(text), '\0');
  EncodeURLInto(text, encoded.data());
  return encoded;
}

}  // namespace quenmark
