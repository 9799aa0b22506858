/* Self-describing values that can cross a C library boundary: empty, a
 * number, a counted string, a one-dimensional array of values with its own
 * lower bound, or an opaque element that has no text form. This header is
 * what a holder of one needs to read and release it; value_make.h makes and
 * fills them.
 *
 * On Windows a Value is an OLE Automation VARIANT and an array a SAFEARRAY of
 * VARIANTs whose text is UTF-16 (BSTR), converted from and to the system code
 * page; any one-dimensional SAFEARRAY can be read, whatever its element type.
 * Elsewhere both are small structures of this layer, and libquenmark.so
 * exports the functions below, which on Windows the system's VariantClear
 * and SafeArray functions stand for. Either way only this layer's
 * functions read or change them: nothing outside it touches their fields. A
 * zero-filled Value is empty. The receiver of a value owns it and releases
 * what it holds with ValueClear. */
#ifndef PLATFORM_AUTOMATION_VALUE_H
#define PLATFORM_AUTOMATION_VALUE_H

#include <stdint.h>

#include "automation/counted_string.h"

#ifdef _WIN32
#include <windows.h>
#include <oleauto.h> /* VARIANT, SAFEARRAY */
typedef VARIANT Value;
typedef SAFEARRAY ValueArray;
#else
typedef struct ValueArray ValueArray;
/* The fields belong to value_heap.c. */
typedef struct Value {
  uint16_t kind;
  union {
    int32_t integer;
    CountedString text;
    ValueArray *array;
  };
} Value;
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum ValueStatus {
  VALUE_OK = 0,
  VALUE_NOT_AN_ARRAY,
  VALUE_INDEX_OUT_OF_RANGE,
  VALUE_NO_TEXT_FORM,
  VALUE_OUT_OF_MEMORY
} ValueStatus;

/* Non-zero when nothing is stored in value. */
AUTOMATION_SHARED int ValueIsEmpty(const Value *value);

/* Releases what value holds and leaves it empty. */
AUTOMATION_SHARED void ValueClear(Value *value);

/* The lower and upper bound of the array in value; the upper bound is one
 * below the lower when the array has no elements. */
AUTOMATION_SHARED ValueStatus ValueArrayBounds(const Value *value, int64_t *lower, int64_t *upper);

/* The element at index of the array in value turned into a new counted string
 * that the caller owns: text as it is, a number in decimal, empty as empty
 * text (on Windows every value as Basic's CStr turns it into text, in the
 * system code page). Arrays and opaque elements have no text form. */
AUTOMATION_SHARED ValueStatus ValueElementText(const Value *value, int64_t index, CountedString *text);

#ifdef __cplusplus
}
#endif

#endif
