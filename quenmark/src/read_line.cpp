#include <algorithm>

#include "automation/counted_string_make.h"
#include "quenmark.h"
#include "read_line.h"
#include "standard_streams/standard_streams.h"

// The request body can claim any length up to 2 GiB while sending a few
// bytes, so the result grows with what actually arrives instead of being
// reserved up front. It starts at up to 1 MiB: a block that large is mapped
// on its own, so growing it remaps its pages instead of copying them, and
// what is never read into is never touched.
CountedString ReadLn(int32_t count) {
  if (count < 1) return nullptr;
  const uint32_t wanted = static_cast<uint32_t>(count);
  uint32_t capacity = std::min<uint32_t>(wanted, 1024 * 1024);
  CountedString text = CountedStringResize(nullptr, capacity);
  if (text == nullptr) return nullptr;
  uint32_t got = 0;
  while (got < wanted) {
    if (got == capacity) {
      const uint32_t larger = quenmark::GrownCapacity(capacity, wanted);
      CountedString grown = CountedStringResize(text, larger);
      if (grown == nullptr) break;  // out of memory: hand back what was read
      text = grown;
      capacity = larger;
    }
    long n = platform::ReadStandardInput(text + got, capacity - got);
    if (n <= 0) break;  // end of input, or no input at all
    got += static_cast<uint32_t>(n);
  }
  if (got == 0) {
    CountedStringFree(text);
    return nullptr;
  }
  if (got == capacity) return text;
  CountedString fitted = CountedStringResize(text, got);
  return fitted != nullptr ? fitted : text;
}
