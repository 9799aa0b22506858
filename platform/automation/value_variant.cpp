// Values as OLE Automation VARIANTs, the way any Automation client reads
// them: VT_EMPTY, VT_I4, VT_BSTR (UTF-16 text, converted from and to the
// system code page), VT_ERROR for an element with no text form, and
// one-dimensional SAFEARRAYs. This layer makes arrays of VARIANTs; it reads
// any one-dimensional array, typed ones (strings, numbers, booleans, dates,
// currency) included, whether the array stores its element type or only the
// VARIANT holding it names it, and turns an element into text as Basic's
// CStr does.
#include <windows.h>
#include <oleauto.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "automation/counted_string_make.h"
#include "automation/value_make.h"
#include "system_code_page/system_code_page_windows.h"

namespace {

// Runs change on element number position of array, under the array's lock.
template <typename Change>
ValueStatus ChangeElement(ValueArray *array, uint32_t position, Change change) {
  if (array == nullptr || SafeArrayGetDim(array) != 1 || position >= array->rgsabound[0].cElements)
    return VALUE_INDEX_OUT_OF_RANGE;
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &type)) || type != VT_VARIANT) return VALUE_NOT_AN_ARRAY;
  VARIANT *elements = nullptr;
  if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void **>(&elements)))) return VALUE_NOT_AN_ARRAY;
  const ValueStatus status = change(&elements[position]);
  SafeArrayUnaccessData(array);
  return status;
}

// 8-bit text in the system code page stored as a UTF-16 BSTR. The
// conversion counts in int: a longer text is refused as one memory cannot
// hold.
ValueStatus StoreText(VARIANT *value, const char *bytes, uint32_t length) {
  VariantClear(value);
  if (length > INT_MAX) return VALUE_OUT_OF_MEMORY;
  try {
    const std::wstring wide = platform::WideFromSystemCodePage(std::string_view(bytes, length));
    BSTR copy = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (copy == nullptr) return VALUE_OUT_OF_MEMORY;
    V_VT(value) = VT_BSTR;
    V_BSTR(value) = copy;
    return VALUE_OK;
  } catch (const std::bad_alloc &) {
    return VALUE_OUT_OF_MEMORY;
  }
}

ValueStatus StoreInteger(VARIANT *value, int32_t number) {
  VariantClear(value);
  V_VT(value) = VT_I4;
  V_I4(value) = number;
  return VALUE_OK;
}

// An error value, as a missing optional argument is passed: it has no text
// form.
ValueStatus StoreOpaque(VARIANT *value) {
  VariantClear(value);
  V_VT(value) = VT_ERROR;
  V_ERROR(value) = DISP_E_PARAMNOTFOUND;
  return VALUE_OK;
}

SAFEARRAY *ArrayOf(const Value *value) {
  if (value == nullptr || (V_VT(value) & VT_ARRAY) == 0 || (V_VT(value) & VT_BYREF) != 0) return nullptr;
  SAFEARRAY *array = V_ARRAY(value);
  return array != nullptr && SafeArrayGetDim(array) == 1 ? array : nullptr;
}

// The type of array's elements: the one the array stores, or, for an array
// made without one (SafeArrayAllocDescriptor without FADF_HAVEVARTYPE), the
// one the VARIANT that holds the array names.
VARTYPE ElementType(SAFEARRAY *array, const VARIANT *value) {
  VARTYPE type = VT_EMPTY;
  if (SUCCEEDED(SafeArrayGetVartype(array, &type))) return type;
  return V_VT(value) & VT_TYPEMASK;
}

// The bytes one element of type takes in an array, for the types that have a
// text form; 0 for the others: objects, records and nested arrays have none
// of their own.
ULONG StoredSize(VARTYPE type) {
  switch (type) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_DECIMAL: return sizeof(DECIMAL);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

// Copies the element of type at stored into element, which owns what it
// holds. Done here rather than by SafeArrayGetElement, which copies a BSTR or
// a VARIANT only when the array's flags say it holds them, and an array
// without a stored type may lack those flags too.
HRESULT CopyElement(VARTYPE type, void *stored, VARIANT *element) {
  switch (type) {
    case VT_VARIANT:
      return VariantCopy(element, static_cast<VARIANT *>(stored));
    case VT_BSTR: {
      const BSTR text = *static_cast<BSTR *>(stored);
      BSTR copy = nullptr;
      if (text != nullptr) {
        copy = SysAllocStringByteLen(reinterpret_cast<const char *>(text), SysStringByteLen(text));
        if (copy == nullptr) return E_OUTOFMEMORY;
      }
      V_VT(element) = VT_BSTR;
      V_BSTR(element) = copy;
      return S_OK;
    }
    case VT_DECIMAL:
      V_DECIMAL(element) = *static_cast<DECIMAL *>(stored);  // overlays the type field, so it is set after
      V_VT(element) = VT_DECIMAL;
      return S_OK;
    default:
      std::memcpy(&V_I8(element), stored, StoredSize(type));
      V_VT(element) = type;
      return S_OK;
  }
}

// Element number position (counting from 0, below the element count) of the
// array in value as a VARIANT the caller clears: a copy of a VARIANT element,
// or a typed element wrapped in a VARIANT of its type. The element is found
// from the descriptor, not by SafeArrayPtrOfIndex, whose 32-bit index cannot
// name the elements of an array whose bounds pass LONG_MAX. An array whose
// element size is not its type's, or an element that cannot be copied for
// any reason but memory (a VARIANT of no valid type, a record without its
// record information), has no text form.
ValueStatus ElementAsVariant(const VARIANT *value, ULONG position, VARIANT *element) {
  SAFEARRAY *array = V_ARRAY(value);
  const VARTYPE type = ElementType(array, value);
  if (StoredSize(type) == 0 || SafeArrayGetElemsize(array) != StoredSize(type)) return VALUE_NO_TEXT_FORM;
  if (FAILED(SafeArrayLock(array))) return VALUE_NO_TEXT_FORM;
  HRESULT result = E_UNEXPECTED;
  if (array->pvData != nullptr)
    result = CopyElement(type, static_cast<char *>(array->pvData) + std::size_t{position} * array->cbElements, element);
  SafeArrayUnlock(array);
  if (result == E_OUTOFMEMORY) return VALUE_OUT_OF_MEMORY;
  return SUCCEEDED(result) ? VALUE_OK : VALUE_NO_TEXT_FORM;
}

// A UTF-16 text as a new counted string in the system code page.
ValueStatus NarrowCopy(BSTR wide, CountedString *text) {
  try {
    const std::string narrow = platform::SystemCodePageFromWide(std::wstring_view(wide, SysStringLen(wide)));
    if (narrow.empty()) return VALUE_OK;
    *text = CountedStringAlloc(narrow.data(), static_cast<uint32_t>(narrow.size()));
    return *text != nullptr ? VALUE_OK : VALUE_OUT_OF_MEMORY;
  } catch (const std::bad_alloc &) {
    return VALUE_OUT_OF_MEMORY;
  }
}

// The text of element, as CStr gives it: numbers, dates and currency in the
// user's settings (those the program's locale follows), booleans as words.
ValueStatus TextOf(VARIANT *element, CountedString *text) {
  if (V_VT(element) == VT_EMPTY) return VALUE_OK;
  if (V_VT(element) == VT_BSTR) return NarrowCopy(V_BSTR(element), text);
  VARIANT converted;
  VariantInit(&converted);
  const HRESULT result = VariantChangeTypeEx(&converted, element, LOCALE_USER_DEFAULT,
                                             VARIANT_ALPHABOOL | VARIANT_LOCALBOOL, VT_BSTR);
  ValueStatus status = VALUE_NO_TEXT_FORM;
  if (result == E_OUTOFMEMORY)
    status = VALUE_OUT_OF_MEMORY;
  else if (SUCCEEDED(result) && V_VT(&converted) == VT_BSTR)
    status = NarrowCopy(V_BSTR(&converted), text);
  VariantClear(&converted);
  return status;
}

}  // namespace

ValueArray *ValueArrayCreate(int32_t lowerBound, uint32_t count) {
  return SafeArrayCreateVector(VT_VARIANT, lowerBound, count);
}

ValueStatus ValueArraySetText(ValueArray *array, uint32_t position, const char *bytes, uint32_t length) {
  return ChangeElement(array, position, [&](VARIANT *element) { return StoreText(element, bytes, length); });
}

ValueStatus ValueArraySetInteger(ValueArray *array, uint32_t position, int32_t number) {
  return ChangeElement(array, position, [&](VARIANT *element) { return StoreInteger(element, number); });
}

ValueStatus ValueArraySetOpaque(ValueArray *array, uint32_t position) {
  return ChangeElement(array, position, [](VARIANT *element) { return StoreOpaque(element); });
}

void ValueArrayFree(ValueArray *array) {
  if (array != nullptr) SafeArrayDestroy(array);
}

void ValueSetArray(Value *value, ValueArray *array) {
  VariantClear(value);
  V_VT(value) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(value) = array;
}

void ValueSetInteger(Value *value, int32_t number) { StoreInteger(value, number); }

ValueStatus ValueSetText(Value *value, const char *bytes, uint32_t length) { return StoreText(value, bytes, length); }

int ValueIsEmpty(const Value *value) { return value == nullptr || V_VT(value) == VT_EMPTY; }

void ValueClear(Value *value) {
  if (value != nullptr) VariantClear(value);
}

// The bounds come from the descriptor, the upper one in 64 bits:
// SafeArrayGetUBound gives it as a LONG, which wraps for an array whose
// lower bound plus count passes LONG_MAX and would hide its elements.
ValueStatus ValueArrayBounds(const Value *value, int64_t *lower, int64_t *upper) {
  SAFEARRAY *array = ArrayOf(value);
  if (array == nullptr) return VALUE_NOT_AN_ARRAY;
  const SAFEARRAYBOUND &bound = array->rgsabound[0];
  *lower = bound.lLbound;
  *upper = int64_t{bound.lLbound} + bound.cElements - 1;
  return VALUE_OK;
}

ValueStatus ValueElementText(const Value *value, int64_t index, CountedString *text) {
  int64_t lower, upper;
  ValueStatus status = ValueArrayBounds(value, &lower, &upper);
  if (status != VALUE_OK) return status;
  if (index < lower || index > upper) return VALUE_INDEX_OUT_OF_RANGE;
  VARIANT element;
  VariantInit(&element);
  status = ElementAsVariant(value, static_cast<ULONG>(index - lower), &element);
  *text = nullptr;
  if (status == VALUE_OK) status = TextOf(&element, text);
  VariantClear(&element);
  return status;
}
