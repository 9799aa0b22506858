/* Length-counted strings that can cross a C library boundary.
 *
 * A counted string is a pointer to its first byte. The byte count is stored
 * in the four bytes before it and a NUL follows the last byte, so the text may
 * itself hold NUL bytes and still be handed to C functions that stop at the
 * first NUL. A null pointer is the empty string. Whoever receives a counted
 * string owns it and releases it with CountedStringFree.
 *
 * On Windows a counted string is an OLE Automation string (BSTR) holding
 * 8-bit text, made and released by the system's SysAllocStringByteLen and
 * SysFreeString; elsewhere this layer keeps the same layout on the C heap. */
#ifndef PLATFORM_AUTOMATION_COUNTED_STRING_H
#define PLATFORM_AUTOMATION_COUNTED_STRING_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef char *CountedString;

/* A new string of length bytes copied from bytes (zero-filled when bytes is
 * null); null when memory runs out. */
CountedString CountedStringAlloc(const char *bytes, uint32_t length);

/* Changes the length of text, keeping its first bytes; the string may move.
 * Shrinking never fails.
 * Returns the new pointer, or null (text left as it was) when memory runs out. */
CountedString CountedStringResize(CountedString text, uint32_t length);

/* The number of bytes in text; 0 for null. */
uint32_t CountedStringLength(const char *text);

/* Releases text; null is allowed. */
void CountedStringFree(CountedString text);

#ifdef __cplusplus
}
#endif

#endif
