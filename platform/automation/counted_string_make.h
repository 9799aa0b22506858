/* Making and resizing counted strings (see counted_string.h), for the
 * library that returns them and the program that builds its lines in them. */
#ifndef PLATFORM_AUTOMATION_COUNTED_STRING_MAKE_H
#define PLATFORM_AUTOMATION_COUNTED_STRING_MAKE_H

#include <stdint.h>

#include "automation/counted_string.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new string of length bytes copied from bytes (zero-filled when bytes is
 * null); null when memory runs out. */
CountedString CountedStringAlloc(const char *bytes, uint32_t length);

/* Changes the length of text, keeping its first bytes; the string may move.
 * Shrinking never fails.
 * Returns the new pointer, or null (text left as it was) when memory runs out. */
CountedString CountedStringResize(CountedString text, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
