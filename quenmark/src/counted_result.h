// Turning library results into counted strings for the caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "automation/counted_string_make.h"

namespace quenmark {

// A counted string's count is 32-bit: no result holds more bytes. An entry
// refuses a result (or the room it is made in) past this size the way it
// reports running out of memory.
inline constexpr std::uint32_t kMostCountedBytes = UINT32_MAX;

// Whether a text of size bytes fits in a counted string, for a size in any
// width (size_t has 64 bits on a 64-bit build, 32 on a 32-bit one).
template <class Size>
constexpr bool FitsCountedString(Size size) {
  return size <= kMostCountedBytes;
}

// A counted copy of text; null (the empty text) when it is empty, longer than
// a counted string holds, or memory runs out.
inline CountedString ToCountedString(std::string_view text) {
  if (text.empty() || !FitsCountedString(text.size())) return nullptr;
  return CountedStringAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace quenmark
