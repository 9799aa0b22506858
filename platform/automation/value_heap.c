/*
 * Values on the C heap for builds other than Windows. A Value is a kind tag over a union, and an
 * array owns count Values stored from position 0, while readers index them from lowerBound. Every
 * setter clears the old content before storing, so a Value owns at most one text or array at a
 * time. ValueClear and ValueArrayFree call each other to release nested arrays. ValueElementText
 * copies an element into a new counted string that the caller frees.
 */
#include "automation/value_make.h"

#include "automation/counted_string_make.h"

#include <stdint.h>
#include <stdlib.h>

#include "text/decimal_digits.h"

/* Zero is the empty kind, so elements from calloc, or any zero-filled Value, are already empty. */
enum ValueKind {
  VALUE_EMPTY = 0,
  VALUE_INTEGER = 1,
  VALUE_TEXT = 2,
  VALUE_ARRAY = 3,
  VALUE_OPAQUE = 4 /* no text form, nothing to release */
};

struct ValueArray {
  int32_t lowerBound;
  uint32_t count; /* the upper bound is lowerBound + count - 1 */
  Value *elements;
};

ValueArray *ValueArrayCreate(int32_t lowerBound, uint32_t count) {
  ValueArray *array = malloc(sizeof *array);
  if (array == NULL) return NULL;
  array->lowerBound = lowerBound;
  array->count = count;
  /* calloc checks count * size for overflow and leaves every element empty. */
  array->elements = count > 0 ? calloc(count, sizeof(Value)) : NULL;
  /* With a zero count, elements stays null and nothing can fail; otherwise a failed element block
     frees the header too. */
  if (count > 0 && array->elements == NULL) {
    free(array);
    return NULL;
  }
  return array;
}

/* Checks a 0-based position. It gives null for a null array or a position at or past count, which
   each setter reports as VALUE_INDEX_OUT_OF_RANGE. */
static Value *ElementAt(ValueArray *array, uint32_t position) {
  return array != NULL && position < array->count ? &array->elements[position] : NULL;
}

ValueStatus ValueArraySetText(ValueArray *array, uint32_t position, const char *bytes, uint32_t length) {
  Value *element = ElementAt(array, position);
  if (element == NULL) return VALUE_INDEX_OUT_OF_RANGE;
  return ValueSetText(element, bytes, length);
}

ValueStatus ValueArraySetInteger(ValueArray *array, uint32_t position, int32_t number) {
  Value *element = ElementAt(array, position);
  if (element == NULL) return VALUE_INDEX_OUT_OF_RANGE;
  ValueSetInteger(element, number);
  return VALUE_OK;
}

ValueStatus ValueArraySetOpaque(ValueArray *array, uint32_t position) {
  Value *element = ElementAt(array, position);
  if (element == NULL) return VALUE_INDEX_OUT_OF_RANGE;
  /* Clearing first releases any old text or array, since only the kind is changed afterwards. */
  ValueClear(element);
  element->kind = VALUE_OPAQUE;
  return VALUE_OK;
}

void ValueArrayFree(ValueArray *array) {
  if (array == NULL) return;
  for (uint32_t i = 0; i < array->count; ++i) ValueClear(&array->elements[i]);
  free(array->elements);
  free(array);
}

void ValueSetArray(Value *value, ValueArray *array) {
  /* After this the value owns array, and a later ValueClear frees it through ValueArrayFree. */
  ValueClear(value);
  value->kind = VALUE_ARRAY;
  value->array = array;
}

void ValueSetInteger(Value *value, int32_t number) {
  ValueClear(value);
  value->kind = VALUE_INTEGER;
  value->integer = number;
}

ValueStatus ValueSetText(Value *value, const char *bytes, uint32_t length) {
  ValueClear(value);
  CountedString text = CountedStringAlloc(bytes, length);
  /* ValueClear has already run, so when memory runs out the value is left empty rather than as it
     was. */
  if (text == NULL) return VALUE_OUT_OF_MEMORY;
  value->kind = VALUE_TEXT;
  value->text = text;
  return VALUE_OK;
}

int ValueIsEmpty(const Value *value) { return value == NULL || value->kind == VALUE_EMPTY; }

void ValueClear(Value *value) {
  if (value == NULL) return;
  switch (value->kind) {
    case VALUE_TEXT:
      CountedStringFree(value->text);
      break;
    case VALUE_ARRAY:
      ValueArrayFree(value->array);
      break;
    default:
      break;
  }
  value->kind = VALUE_EMPTY;
  value->array = NULL;
}

ValueStatus ValueArrayBounds(const Value *value, int64_t *lower, int64_t *upper) {
  if (value == NULL || value->kind != VALUE_ARRAY || value->array == NULL) return VALUE_NOT_AN_ARRAY;
  *lower = value->array->lowerBound;
  *upper = (int64_t)value->array->lowerBound + value->array->count - 1;
  return VALUE_OK;
}

ValueStatus ValueElementText(const Value *value, int64_t index, CountedString *text) {
  int64_t lower, upper;
  ValueStatus status = ValueArrayBounds(value, &lower, &upper);
  if (status != VALUE_OK) return status;
  if (index < lower || index > upper) return VALUE_INDEX_OUT_OF_RANGE;
  const Value *element = &value->array->elements[index - lower];
  *text = NULL;
  switch (element->kind) {
    case VALUE_EMPTY:
      /* An empty element and a null text both leave *text null, which is the empty string. */
      return VALUE_OK;
    case VALUE_TEXT:
      if (element->text == NULL) return VALUE_OK;
      *text = CountedStringAlloc(element->text, CountedStringLength(element->text));
      return *text != NULL ? VALUE_OK : VALUE_OUT_OF_MEMORY;
    case VALUE_INTEGER: {
      const int32_t number = element->integer;
      /* Twelve bytes fit a sign and the ten digits of the largest 32-bit magnitude. */
      char digits[12];
      size_t length = 0;
      if (number < 0) digits[length++] = '-';
      /* Negating in unsigned arithmetic gives the magnitude without overflow, even for INT32_MIN,
         whose magnitude is 2147483648. For -45, the '-' is written first and length then adds the
         count DecimalDigits returns for 45. */
      length += DecimalDigits(number < 0 ? 0u - (uint32_t)number : (uint32_t)number, digits + length);
      *text = CountedStringAlloc(digits, (uint32_t)length);
      return *text != NULL ? VALUE_OK : VALUE_OUT_OF_MEMORY;
    }
    default:
      return VALUE_NO_TEXT_FORM;
  }
}
