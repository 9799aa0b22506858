// 16-bit signed arithmetic that fails on overflow instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

#include "Failure.h"

// value as a 16-bit number; an Overflow failure outside -32768..32767.
inline int16_t ToInteger16(long long value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    throw OverflowFailure();
  return static_cast<int16_t>(value);
}

// a + b in 16 bits; an Overflow failure when the sum leaves the range.
inline int16_t Add16(int16_t a, int16_t b) { return ToInteger16(static_cast<long long>(a) + b); }
