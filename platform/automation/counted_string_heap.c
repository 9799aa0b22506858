#include "automation/counted_string_make.h"

#include <stdlib.h>
#include <string.h>

#include "automation/counted_block.h"

static char *BlockOf(CountedString text) { return text - COUNTED_HEADER_SIZE; }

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
    memcpy(BlockOf(text), &length, COUNTED_HEADER_SIZE);
    text[length] = '\0';
    return text;
  }
  /* Where size_t has 32 bits, the size of the longest blocks would wrap. */
  if (!CountedBlockFits(length, SIZE_MAX)) return NULL;
  size_t size = (size_t)COUNTED_HEADER_SIZE + length + 1;
  char *block = realloc(text != NULL ? BlockOf(text) : NULL, size);
  if (block == NULL) {
    /* Shrinking can always be done in place. */
    if (text == NULL || length > CountedStringLength(text)) return NULL;
    block = BlockOf(text);
  }
  memcpy(block, &length, COUNTED_HEADER_SIZE);
  block[COUNTED_HEADER_SIZE + (size_t)length] = '\0';
  return block + COUNTED_HEADER_SIZE;
}

uint32_t CountedStringLength(const char *text) {
  if (text == NULL) return 0;
  uint32_t length;
  memcpy(&length, text - COUNTED_HEADER_SIZE, COUNTED_HEADER_SIZE);
  return length;
}

void CountedStringFree(CountedString text) {
  if (text != NULL) free(BlockOf(text));
}
