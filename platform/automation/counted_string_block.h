/* The heap's counted strings (counted_string_heap.c): the size of a string's
 * block, apart so that its limits can be tested in either width of size_t. */
#ifndef PLATFORM_AUTOMATION_COUNTED_STRING_BLOCK_H
#define PLATFORM_AUTOMATION_COUNTED_STRING_BLOCK_H

#include <stdbool.h>
#include <stdint.h>

/* Layout: [uint32_t length][length bytes][NUL]; the string points at the bytes. */
enum { COUNTED_STRING_HEADER_SIZE = sizeof(uint32_t) };

/* The size of the block of a string of length bytes, in *size, when it is at
 * most most bytes; false when larger. Counted in 64 bits, where it cannot
 * wrap. The heap layer asks with SIZE_MAX: on a 32-bit build the blocks of
 * the longest strings (over 4 GiB - 6 bytes) do not fit a size_t, and such a
 * string is refused as one memory cannot hold. */
static inline bool CountedStringBlockSize(uint32_t length, uint64_t most, uint64_t *size) {
  const uint64_t needed = (uint64_t)COUNTED_STRING_HEADER_SIZE + length + 1;
  if (needed > most) return false;
  *size = needed;
  return true;
}

#endif
