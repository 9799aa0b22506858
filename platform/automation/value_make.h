/* Making and filling values (see value.h), for the library that returns
 * them and for stand-ins of it. */
#ifndef PLATFORM_AUTOMATION_VALUE_MAKE_H
#define PLATFORM_AUTOMATION_VALUE_MAKE_H

#include <stdint.h>

#include "automation/value.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An array with the given lower bound and count empty elements; null when
 * memory runs out. It belongs to the caller until ValueSetArray stores it. */
ValueArray *ValueArrayCreate(int32_t lowerBound, uint32_t count);

/* Element number position (counting from 0, whatever the lower bound) of
 * array becomes a copy of length bytes of text, a number, or an element that
 * has no text form. Whatever the element held is released. */
ValueStatus ValueArraySetText(ValueArray *array, uint32_t position, const char *bytes, uint32_t length);
ValueStatus ValueArraySetInteger(ValueArray *array, uint32_t position, int32_t number);
ValueStatus ValueArraySetOpaque(ValueArray *array, uint32_t position);

/* Releases an array that was never stored in a value. */
void ValueArrayFree(ValueArray *array);

/* value releases what it held and becomes the array (which it now owns), a
 * number, or a copy of length bytes of text. */
void ValueSetArray(Value *value, ValueArray *array);
void ValueSetInteger(Value *value, int32_t number);
ValueStatus ValueSetText(Value *value, const char *bytes, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
