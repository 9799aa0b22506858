/* Length-counted strings that can cross a C library boundary: what a holder
 * of one needs (counted_string_make.h makes and resizes them).
 *
 * A counted string is a pointer to its first byte. The byte count is stored
 * in the four bytes before it and a NUL follows the last byte, so the text may
 * itself hold NUL bytes and still be handed to C functions that stop at the
 * first NUL. A null pointer is the empty string. Whoever receives a counted
 * string owns it and releases it with CountedStringFree.
 *
 * On Windows a counted string is an OLE Automation string (BSTR) holding
 * 8-bit text, made and released by the system's SysAllocStringByteLen and
 * SysFreeString; elsewhere this layer keeps the same layout on the C heap,
 * and libquenmark.so exports the functions below, as the system exports
 * SysStringByteLen and SysFreeString on Windows. */
#ifndef PLATFORM_AUTOMATION_COUNTED_STRING_H
#define PLATFORM_AUTOMATION_COUNTED_STRING_H

#include <stdint.h>

/* AUTOMATION_SHARED marks what the Linux library exports to its callers (its
 * version script lists it); on Windows the system's functions serve them. */
#if defined(_WIN32)
#define AUTOMATION_SHARED
#else
#define AUTOMATION_SHARED __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef char *CountedString;

/* The number of bytes in text; 0 for null. */
AUTOMATION_SHARED uint32_t CountedStringLength(const char *text);

/* Releases text; null is allowed. */
AUTOMATION_SHARED void CountedStringFree(CountedString text);

#ifdef __cplusplus
}
#endif

#endif
