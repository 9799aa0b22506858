// Turning library results into counted strings for the caller.
#pragma once

#include <string_view>

#include "automation/counted_string.h"

namespace quenmark {

// A counted copy of text; null (the empty text) when it is empty or memory
// runs out.
inline CountedString ToCountedString(std::string_view text) {
  if (text.empty()) return nullptr;
  return CountedStringAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace quenmark
