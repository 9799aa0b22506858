/* Values as OLE Automation VARIANTs: VT_EMPTY, VT_I4, VT_BSTR (8-bit text),
 * VT_ERROR for an element with no text form, and one-dimensional SAFEARRAYs
 * of VARIANTs. An element becomes text through VariantChangeType; a BSTR of
 * 8-bit text is taken as it is. */
#include "automation/value.h"

#include <windows.h>
#include <oleauto.h>
#include <string.h>

/* A vector of VT_VARIANT, so every element starts as VT_EMPTY. */
ValueArray *ValueArrayCreate(int32_t lowerBound, uint32_t count) {
  return SafeArrayCreateVector(VT_VARIANT, lowerBound, count);
}

/* Runs change on element number position of array, under the array's lock. */
static ValueStatus ChangeElement(ValueArray *array, uint32_t position, ValueStatus (*change)(VARIANT *, const void *),
                                 const void *data) {
  /* Only a one-dimensional array is changed. The position counts from 0 against the element count,
     whatever the lower bound. */
  if (array == NULL || SafeArrayGetDim(array) != 1 || position >= array->rgsabound[0].cElements)
    return VALUE_INDEX_OUT_OF_RANGE;
  VARIANT *elements = NULL;
  /* SafeArrayAccessData locks the array while change writes the element, and SafeArrayUnaccessData
     then unlocks it whatever change returned. */
  if (FAILED(SafeArrayAccessData(array, (void **)&elements))) return VALUE_NOT_AN_ARRAY;
  ValueStatus status = change(&elements[position], data);
  SafeArrayUnaccessData(array);
  return status;
}

typedef struct TextBytes {
  const char *bytes;
  uint32_t length;
} TextBytes;

static ValueStatus StoreText(VARIANT *value, const void *data) {
  const TextBytes *text = data;
  /* The old element is cleared first, so a failed copy leaves it VT_EMPTY rather than as it was. */
  VariantClear(value);
  /* The bytes are stored unconverted with a byte count, and ValueElementText reads them back with
     SysStringByteLen. */
  BSTR copy = SysAllocStringByteLen(text->bytes, text->length);
  if (copy == NULL) return VALUE_OUT_OF_MEMORY;
  V_VT(value) = VT_BSTR;
  V_BSTR(value) = copy;
  return VALUE_OK;
}

static ValueStatus StoreInteger(VARIANT *value, const void *data) {
  VariantClear(value);
  V_VT(value) = VT_I4;
  V_I4(value) = *(const int32_t *)data;
  return VALUE_OK;
}

/* An error value, as a missing optional argument is passed: it has no text
 * form. */
static ValueStatus StoreOpaque(VARIANT *value, const void *data) {
  (void)data;
  VariantClear(value);
  V_VT(value) = VT_ERROR;
  /* DISP_E_PARAMNOTFOUND is the error Automation passes for an omitted optional argument. */
  V_ERROR(value) = DISP_E_PARAMNOTFOUND;
  return VALUE_OK;
}

ValueStatus ValueArraySetText(ValueArray *array, uint32_t position, const char *bytes, uint32_t length) {
  const TextBytes text = {bytes, length};
  return ChangeElement(array, position, StoreText, &text);
}

ValueStatus ValueArraySetInteger(ValueArray *array, uint32_t position, int32_t number) {
  return ChangeElement(array, position, StoreInteger, &number);
}

ValueStatus ValueArraySetOpaque(ValueArray *array, uint32_t position) {
  return ChangeElement(array, position, StoreOpaque, NULL);
}

void ValueArrayFree(ValueArray *array) {
  if (array != NULL) SafeArrayDestroy(array);
}

void ValueSetArray(Value *value, ValueArray *array) {
  VariantClear(value);
  /* The value is marked as an array of VARIANTs, so a later VariantClear destroys the array with
     it. */
  V_VT(value) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(value) = array;
}

void ValueSetInteger(Value *value, int32_t number) { StoreInteger(value, &number); }

ValueStatus ValueSetText(Value *value, const char *bytes, uint32_t length) {
  const TextBytes text = {bytes, length};
  return StoreText(value, &text);
}

int ValueIsEmpty(const Value *value) { return value == NULL || V_VT(value) == VT_EMPTY; }

void ValueClear(Value *value) {
  if (value != NULL) VariantClear(value);
}

static SAFEARRAY *ArrayOf(const Value *value) {
  /* A by-reference array is refused, because V_ARRAY would then not be the array itself. */
  if (value == NULL || (V_VT(value) & VT_ARRAY) == 0 || (V_VT(value) & VT_BYREF) != 0) return NULL;
  SAFEARRAY *array = V_ARRAY(value);
  return array != NULL && SafeArrayGetDim(array) == 1 ? array : NULL;
}

ValueStatus ValueArrayBounds(const Value *value, int64_t *lower, int64_t *upper) {
  SAFEARRAY *array = ArrayOf(value);
  LONG lowerBound = 0, upperBound = 0;
  /* SafeArrayGetUBound gives lower plus count minus one, so an empty array gives an upper bound
     below the lower one. */
  if (array == NULL || FAILED(SafeArrayGetLBound(array, 1, &lowerBound)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upperBound)))
    return VALUE_NOT_AN_ARRAY;
  *lower = lowerBound;
  *upper = upperBound;
  return VALUE_OK;
}

/* Wide text in the system code page, as a new counted string. */
static ValueStatus FromWide(BSTR wide, CountedString *text) {
  const int wideLength = (int)SysStringLen(wide);
  /* Empty wide text leaves *text null, the empty string, with status VALUE_OK. */
  if (wideLength == 0) return VALUE_OK;
  /* This first call has no buffer and only counts the bytes needed; the second call fills a string
     of exactly that size. */
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, wideLength, NULL, 0, NULL, NULL);
  *text = CountedStringAlloc(NULL, (uint32_t)length);
  if (*text == NULL) return VALUE_OUT_OF_MEMORY;
  WideCharToMultiByte(CP_ACP, 0, wide, wideLength, *text, length, NULL, NULL);
  return VALUE_OK;
}

ValueStatus ValueElementText(const Value *value, int64_t index, CountedString *text) {
  int64_t lower, upper;
  ValueStatus status = ValueArrayBounds(value, &lower, &upper);
  if (status != VALUE_OK) return status;
  if (index < lower || index > upper) return VALUE_INDEX_OUT_OF_RANGE;
  SAFEARRAY *array = ArrayOf(value);
  VARTYPE type = VT_EMPTY;
  /* Only arrays of VARIANTs are read; a typed array, such as one of BSTRs, is reported as having
     no text form. */
  if (FAILED(SafeArrayGetVartype(array, &type)) || type != VT_VARIANT) return VALUE_NO_TEXT_FORM;
  LONG position = (LONG)index;
  VARIANT element;
  VariantInit(&element);
  /* The bound-based index is passed as it is. The element received is a copy, so it is cleared at
     the end on every path after this. */
  if (FAILED(SafeArrayGetElement(array, &position, &element))) return VALUE_INDEX_OUT_OF_RANGE;
  *text = NULL;
  if (V_VT(&element) == VT_BSTR) {
    /* 8-bit text, as this layer stores it. */
    const uint32_t length = SysStringByteLen(V_BSTR(&element));
    /* A zero-length BSTR leaves *text null while status stays VALUE_OK from the bounds check. */
    if (length > 0) {
      *text = CountedStringAlloc((const char *)V_BSTR(&element), length);
      status = *text != NULL ? VALUE_OK : VALUE_OUT_OF_MEMORY;
    }
  } else if (V_VT(&element) != VT_EMPTY) {
    /* Any other type is turned into a BSTR by VariantChangeType with default flags and then
       narrowed to the system code page; VT_EMPTY skips this and gives empty text. */
    VARIANT converted;
    VariantInit(&converted);
    if (SUCCEEDED(VariantChangeType(&converted, &element, 0, VT_BSTR)))
      status = FromWide(V_BSTR(&converted), text);
    else
      status = VALUE_NO_TEXT_FORM;
    VariantClear(&converted);
  }
  /* This releases the copy SafeArrayGetElement made, whichever branch ran. */
  VariantClear(&element);
  return status;
}
