// URL coding of form values (application/x-www-form-urlencoded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quenmark {

// Decodes text into out, which has room for text.size() bytes (decoding
// never lengthens); returns the number of bytes written. %XX (either case)
// becomes its byte and + a blank; a % not followed by two hex digits stays as
// it is.
std::size_t DecodeURLInto(std::string_view text, char *out);

// The size of a text of size bytes once escaped of them take three bytes
// each (%XX): size + 2 * escaped (escaped at most size), in length, when that
// is at most most; false otherwise. Checked rather than summed, so it cannot
// wrap in Size, whatever width Size has (size_t is 32-bit on a 32-bit build).
template <class Size>
constexpr bool EncodedSize(Size size, Size escaped, Size most, Size &length) {
  if (size > most || escaped > (most - size) / 2) return false;
  length = size + 2 * escaped;
  return true;
}

// Encodes text into out, which has room for the length EncodedURLLength
// gives: letters, digits and -_.~ as they are, a blank as +, every other byte
// %XX. EncodedURLLength is false when that length would pass most.
bool EncodedURLLength(std::string_view text, std::size_t most, std::size_t &length);
void EncodeURLInto(std::string_view text, char *out);

// Both as strings, for callers that have the C++ runtime (the library itself
// does not call them).
inline std::string DecodeURL(std::string_view text) {
  std::string decoded(text.size(), '\0');
  decoded.resize(DecodeURLInto(text, decoded.data()));
  return decoded;
}

inline std::string EncodeURL(std::string_view text) {
  std::size_t length = 0;
  // An encoding longer than size_t counts asks for more than a string holds,
  // and std::string throws its std::length_error.
  if (!EncodedURLLength(text, SIZE_MAX, length)) length = SIZE_MAX;
  std::string encoded(length, '\0');
  EncodeURLInto(text, encoded.data());
  return encoded;
}

}  // namespace quenmark
