#include "automation/counted_string_make.h"

#include <stdlib.h>
#include <string.h>

/* Layout: [uint32_t length][length bytes][NUL]; the string points at the bytes. */
enum { HEADER_SIZE = sizeof(uint32_t) };

/* The block of the longest string is sized in size_t without wrapping: true
 * where size_t has 64 bits, as on every build of this layer (Windows builds
 * use BSTRs); a 32-bit build fails here rather than wrap. */
_Static_assert(SIZE_MAX - HEADER_SIZE - 1 >= UINT32_MAX, "size_t holds the block of any counted string");

static char *BlockOf(CountedString text) { return text - HEADER_SIZE; }

CountedString CountedStringAlloc(const char *bytes, uint32_t length) {
  CountedString text = CountedStringResize(NULL, length);
  if (text == NULL) return NULL;
  if (bytes != NULL)
    memcpy(text, bytes, length);
  else
    memset(text, 0, length);
  return text;
}

/* A string cut by less than this keeps its block: the few bytes are not worth
 * a call into the allocator (strings are often cut to what was written into
 * room sized for the longest case). */
enum { KEPT_SLACK = 4096 };

CountedString CountedStringResize(CountedString text, uint32_t length) {
  if (text != NULL && length <= CountedStringLength(text) && CountedStringLength(text) - length < KEPT_SLACK) {
    memcpy(BlockOf(text), &length, HEADER_SIZE);
    text[length] = '\0';
    return text;
  }
  size_t size = (size_t)HEADER_SIZE + length + 1;
  char *block = realloc(text != NULL ? BlockOf(text) : NULL, size);
  if (block == NULL) {
    /* Shrinking can always be done in place. */
    if (text == NULL || length > CountedStringLength(text)) return NULL;
    block = BlockOf(text);
  }
  memcpy(block, &length, HEADER_SIZE);
  block[HEADER_SIZE + (size_t)length] = '\0';
  return block + HEADER_SIZE;
}

uint32_t CountedStringLength(const char *text) {
  if (text == NULL) return 0;
  uint32_t length;
  memcpy(&length, text - HEADER_SIZE, HEADER_SIZE);
  return length;
}

void CountedStringFree(CountedString text) {
  if (text != NULL) free(BlockOf(text));
}
