/* Self-describing values that can cross a C library boundary: empty, a
 * number, a counted string, a one-dimensional array of values with its own
 * lower bound, or an opaque handle that has no text form.
 *
 * The receiver of a value owns it and releases what it holds with ValueClear. */
#ifndef PLATFORM_AUTOMATION_VALUE_H
#define PLATFORM_AUTOMATION_VALUE_H

#include <stdint.h>

#include "automation/counted_string.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum ValueKind {
  VALUE_EMPTY = 0,
  VALUE_INTEGER = 1,
  VALUE_TEXT = 2,
  VALUE_ARRAY = 3,
  VALUE_OPAQUE = 4 /* a handle owned elsewhere; not released by ValueClear */
} ValueKind;

typedef struct Value Value;

typedef struct ValueArray {
  int32_t lowerBound;
  uint32_t count; /* the upper bound is lowerBound + count - 1 */
  Value *elements;
} ValueArray;

struct Value {
  uint16_t kind; /* a ValueKind */
  union {
    int32_t integer;
    CountedString text;
    ValueArray *array;
    void *opaque;
  };
};

/* An array of count empty elements; null when memory runs out. */
ValueArray *ValueArrayCreate(int32_t lowerBound, uint32_t count);

/* Releases what value holds and leaves it empty. */
void ValueClear(Value *value);

typedef enum ValueStatus {
  VALUE_OK = 0,
  VALUE_NOT_AN_ARRAY,
  VALUE_INDEX_OUT_OF_RANGE,
  VALUE_NO_TEXT_FORM,
  VALUE_OUT_OF_MEMORY
} ValueStatus;

/* The lower and upper bound of the array in value; the upper bound is one
 * below the lower when the array has no elements. */
ValueStatus ValueArrayBounds(const Value *value, int64_t *lower, int64_t *upper);

/* The element at index of the array in value turned into a new counted string
 * that the caller owns: text as it is, a number in decimal, empty as empty
 * text. Arrays and opaque handles have no text form. */
ValueStatus ValueElementText(const Value *value, int64_t index, CountedString *text);

#ifdef __cplusplus
}
#endif

#endif
