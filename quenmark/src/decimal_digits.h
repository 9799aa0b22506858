// Numbers in decimal, written without the C library's formatting functions
// (each one the library imports is a symbol the loader binds at every start).
#pragma once

#include <cstddef>

namespace quenmark {

// The decimal digits of value into out, which has room for 20; returns how
// many.
inline std::size_t DecimalDigits(unsigned long long value, char *out) {
  char reversed[20];
  std::size_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (std::size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace quenmark
