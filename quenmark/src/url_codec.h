// URL coding of form values (application/x-www-form-urlencoded).
#pragma once

#include <string>
#include <string_view>

namespace quenmark {

// %XX (either case) becomes its byte and + a blank; a % not followed by two
// hex digits stays as it is.
std::string DecodeURL(std::string_view text);

// The same decoding into out, which has room for text.size() bytes (decoding
// never lengthens); returns the number of bytes written.
std::size_t DecodeURLInto(std::string_view text, char *out);

// Letters, digits and -_.~ as they are, a blank as +, every other byte %XX.
std::string EncodeURL(std::string_view text);

}  // namespace quenmark
