/* A counted string's block on the C heap (counted_string_heap.c):
 * [uint32_t length][length bytes][NUL]; the string points at the bytes. */
#ifndef PLATFORM_AUTOMATION_COUNTED_BLOCK_H
#define PLATFORM_AUTOMATION_COUNTED_BLOCK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { COUNTED_HEADER_SIZE = sizeof(uint32_t) };

/* Whether the block of a string of length bytes can be sized in a size type
 * whose largest value is most (SIZE_MAX): every length can where size_t has
 * 64 bits; where it has 32, the last few lengths a count holds cannot, and
 * a string that long is refused as memory running out is. */
static inline int CountedBlockFits(uint32_t length, uint64_t most) { return length <= most - COUNTED_HEADER_SIZE - 1; }

#ifdef __cplusplus
}
#endif

#endif
