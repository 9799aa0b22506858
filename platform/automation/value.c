/*
 * Builds, releases and reads heap values. ValueArrayCreate makes an array whose elements start
 * empty. ValueClear releases a text, or an array together with everything in it, and leaves the
 * value empty. ValueArrayBounds and ValueElementText read the array a Value holds, and the text
 * form comes back as a new counted string.
 */
#include "automation/value.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

ValueArray *ValueArrayCreate(int32_t lowerBound, uint32_t count) {
  ValueArray *array = malloc(sizeof *array);
  if (array == NULL) return NULL;
  array->lowerBound = lowerBound;
  array->count = count;
  /* calloc checks count * size for overflow and leaves every element empty. */
  array->elements = count > 0 ? calloc(count, sizeof(Value)) : NULL;
  /* Only a nonzero count allocates elements, so only then can this fail; the header is freed so
     that nothing is left half made. */
  if (count > 0 && array->elements == NULL) {
    free(array);
    return NULL;
  }
  return array;
}

void ValueClear(Value *value) {
  if (value == NULL) return;
  switch (value->kind) {
    case VALUE_TEXT:
      CountedStringFree(value->text);
      break;
    case VALUE_ARRAY:
      if (value->array != NULL) {
        /* Each element is cleared before the element block is freed, so nested arrays and texts
           are released depth first. */
        for (uint32_t i = 0; i < value->array->count; ++i) ValueClear(&value->array->elements[i]);
        free(value->array->elements);
        free(value->array);
      }
      break;
    default:
      break;
  }
  value->kind = VALUE_EMPTY;
  /* Nulling array also nulls the text pointer, which shares the union, so a second clear does
     nothing. */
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
  /* index - lower turns the bound-based index into a position from 0: with lower 1, index 3 reads
     element 2. */
  const Value *element = &value->array->elements[index - lower];
  *text = NULL;
  switch (element->kind) {
    case VALUE_EMPTY:
      return VALUE_OK;
    case VALUE_TEXT:
      if (element->text == NULL) return VALUE_OK;
      *text = CountedStringAlloc(element->text, CountedStringLength(element->text));
      return *text != NULL ? VALUE_OK : VALUE_OUT_OF_MEMORY;
    case VALUE_INTEGER: {
      /* Sixteen bytes hold any 32-bit number's sign, digits and NUL, so snprintf's returned length
         is the string's length. */
      char digits[16];
      int length = snprintf(digits, sizeof digits, "%d", (int)element->integer);
      *text = CountedStringAlloc(digits, (uint32_t)length);
      return *text != NULL ? VALUE_OK : VALUE_OUT_OF_MEMORY;
    }
    /* Any kind not listed above, such as a nested array, has no text form. */
    default:
      return VALUE_NO_TEXT_FORM;
  }
}
