#include "automation/counted_string.h"

#include <stdlib.h>
#include <string.h>

#include "automation/counted_string_block.h"

enum { HEADER_SIZE = COUNTED_STRING_HEADER_SIZE };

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
  /* Past what a size_t holds (a 32-bit build) there is no such block. */
  uint64_t size;
  if (!CountedStringBlockSize(length, SIZE_MAX, &size)) return NULL;
  char *block = realloc(text != NULL ? BlockOf(text) : NULL, (size_t)size);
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
