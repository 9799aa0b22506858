// Plain versions of the program's HTML escaping and the library's URL
// decoding, a byte at a time, written apart from the block-wise loops they
// are held against (the unit tables and the escape_decode fuzzer).
#pragma once

#include <string>
#include <string_view>

namespace reference {

// & < > " ' as character references, NUL as U+FFFD's, all else as it is.
std::string EscapeHtml(std::string_view text);

// + as a blank, % and two hex digits (either case) as their byte, any other
// % as it is.
std::string DecodeURL(std::string_view text);

}  // namespace reference
