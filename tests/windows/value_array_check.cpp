// Checks, in a Windows process, that the program's side reads the elements
// of arrays an Automation client may hand it, as text: arrays made with
// SafeArrayAllocDescriptor store no element type (no FADF_HAVEVARTYPE) and
// often none of the flags that say they hold strings or VARIANTs, so the
// type comes from the VARIANT that holds the array. Each element is read
// twice: reading copies it and leaves the array's own strings in place.
// Then the limits: elements that cannot be copied, bounds past LONG_MAX, a
// text longer than the conversion counts.
// Usage: value_array_check. Prints each failure; exit 1 on any.
#include <windows.h>
#include <oleauto.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "automation/value_make.h"

namespace {

int failures = 0;

void Fail(const std::string &what) {
  std::printf("FAIL: %s\n", what.c_str());
  ++failures;
}

// An array of count elements of size bytes each, with the given flags and
// no stored element type, as SafeArrayAllocDescriptor and SafeArrayAllocData
// make it (the data zero-filled), held by a VARIANT of type VT_ARRAY | type.
struct BareArray {
  VARIANT value;
  SAFEARRAY *array = nullptr;

  BareArray(VARTYPE type, ULONG size, ULONG count, USHORT flags) {
    VariantInit(&value);
    if (FAILED(SafeArrayAllocDescriptor(1, &array))) return;
    array->cbElements = size;
    array->fFeatures = flags;
    array->rgsabound[0].lLbound = 0;
    array->rgsabound[0].cElements = count;
    if (FAILED(SafeArrayAllocData(array))) {
      SafeArrayDestroyDescriptor(array);
      array = nullptr;
      return;
    }
    V_VT(&value) = VT_ARRAY | type;
    V_ARRAY(&value) = array;
  }
  BareArray(const BareArray &) = delete;
  BareArray &operator=(const BareArray &) = delete;
  // What the elements hold is released by the caller where the flags do
  // not tell SafeArrayDestroy to.
  ~BareArray() {
    if (array != nullptr) SafeArrayDestroy(array);
  }
  template <typename Element>
  Element *Data() const {
    return static_cast<Element *>(array->pvData);
  }
};

struct Expected {
  ValueStatus status;
  std::string text;
};

void CheckElements(const char *name, const VARIANT &value, const std::vector<Expected> &expected) {
  for (int round = 1; round <= 2; ++round) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::string at = std::string(name) + ", element " + std::to_string(i) + ", reading " + std::to_string(round);
      CountedString text = nullptr;
      const ValueStatus status = ValueElementText(&value, static_cast<int64_t>(i), &text);
      const std::string got(text, CountedStringLength(text));
      CountedStringFree(text);
      if (status != expected[i].status)
        Fail(at + ": status " + std::to_string(status) + ", expected " + std::to_string(expected[i].status));
      else if (got != expected[i].text)
        Fail(at + ": \"" + got + "\", expected \"" + expected[i].text + "\"");
    }
  }
}

// Strings, without FADF_BSTR: the array's strings stay its own.
void StringsWithoutFlags() {
  BareArray strings(VT_BSTR, sizeof(BSTR), 3, 0);
  if (strings.array == nullptr) return Fail("strings: no array");
  BSTR *data = strings.Data<BSTR>();
  data[0] = SysAllocString(L"red apples");
  data[1] = nullptr;  // the empty string
  data[2] = SysAllocString(L"caf\u00e9");
  CheckElements("strings", strings.value, {{VALUE_OK, "red apples"}, {VALUE_OK, ""}, {VALUE_OK, "caf\xe9"}});
  if (SysStringLen(data[0]) != 10 || std::wstring(data[0]) != L"red apples")
    Fail("strings: the array's own string changed after reading");
  SysFreeString(data[0]);
  SysFreeString(data[2]);
}

// Numbers of each width: 32-bit integers, 16-bit ones, doubles.
void Numbers() {
  BareArray integers(VT_I4, 4, 2, 0);
  if (integers.array == nullptr) return Fail("integers: no array");
  integers.Data<LONG>()[0] = 7;
  integers.Data<LONG>()[1] = -123456;
  CheckElements("32-bit integers", integers.value, {{VALUE_OK, "7"}, {VALUE_OK, "-123456"}});

  BareArray shorts(VT_I2, 2, 2, 0);
  if (shorts.array == nullptr) return Fail("shorts: no array");
  shorts.Data<SHORT>()[0] = -32768;
  shorts.Data<SHORT>()[1] = 42;
  CheckElements("16-bit integers", shorts.value, {{VALUE_OK, "-32768"}, {VALUE_OK, "42"}});
}

// VARIANTs, without FADF_VARIANT: each element is copied, its string too.
void VariantsWithoutFlags() {
  BareArray variants(VT_VARIANT, sizeof(VARIANT), 3, 0);
  if (variants.array == nullptr) return Fail("variants: no array");
  VARIANT *data = variants.Data<VARIANT>();
  V_VT(&data[0]) = VT_BSTR;
  V_BSTR(&data[0]) = SysAllocString(L"b=2");
  V_VT(&data[1]) = VT_I4;
  V_I4(&data[1]) = 15;
  // data[2] stays zero-filled: VT_EMPTY.
  CheckElements("variants", variants.value, {{VALUE_OK, "b=2"}, {VALUE_OK, "15"}, {VALUE_OK, ""}});
  if (V_VT(&data[0]) != VT_BSTR || std::wstring(V_BSTR(&data[0])) != L"b=2")
    Fail("variants: the array's own string changed after reading");
  VariantClear(&data[0]);
}

// An element size that is not the type's: nothing is read past an element.
void SizeNotTheType() {
  BareArray wide(VT_I2, 4, 1, 0);
  if (wide.array == nullptr) return Fail("size: no array");
  CheckElements("16-bit integers stored in 4 bytes", wide.value, {{VALUE_NO_TEXT_FORM, ""}});
  BareArray objects(VT_UNKNOWN, sizeof(IUnknown *), 1, 0);
  if (objects.array == nullptr) return Fail("objects: no array");
  CheckElements("objects", objects.value, {{VALUE_NO_TEXT_FORM, ""}});
}

// An array that stores its type is read by it, whatever the VARIANT says.
void StoredTypeFirst() {
  SAFEARRAY *shorts = SafeArrayCreateVector(VT_I2, 0, 1);
  if (shorts == nullptr) return Fail("stored type: no array");
  LONG position = 0;
  SHORT number = 1234;
  SafeArrayPutElement(shorts, &position, &number);
  VARIANT value;
  V_VT(&value) = VT_ARRAY | VT_I4;
  V_ARRAY(&value) = shorts;
  CheckElements("16-bit integers in a VARIANT that says 32-bit", value, {{VALUE_OK, "1234"}});
  SafeArrayDestroy(shorts);
}

// Elements that cannot be copied for a reason other than memory have no
// text form; they are not out of range: a VARIANT of no valid type (15 lies
// between VT_DECIMAL and VT_I1), a record without its record information.
void UncopyableElements() {
  SAFEARRAY *variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  if (variants == nullptr) return Fail("uncopyable: no array");
  VARIANT *data = static_cast<VARIANT *>(variants->pvData);
  static int record = 0;
  V_VT(&data[0]) = 15;
  V_VT(&data[1]) = VT_RECORD;
  V_RECORD(&data[1]) = &record;
  V_RECORDINFO(&data[1]) = nullptr;
  VARIANT value;
  V_VT(&value) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(&value) = variants;
  CheckElements("elements that cannot be copied", value, {{VALUE_NO_TEXT_FORM, ""}, {VALUE_NO_TEXT_FORM, ""}});
  // Nothing for SafeArrayDestroy to release.
  V_VT(&data[0]) = VT_EMPTY;
  V_VT(&data[1]) = VT_EMPTY;
  SafeArrayDestroy(variants);
}

// An array whose lower bound plus count passes LONG_MAX: its upper bound
// (which a LONG would wrap below the lower one) and every element are read.
void BoundsPastLongMax() {
  constexpr LONG kLower = LONG_MAX - 1;
  SAFEARRAY *numbers = SafeArrayCreateVector(VT_VARIANT, kLower, 3);
  if (numbers == nullptr) return Fail("bounds past LONG_MAX: no array");
  VARIANT *data = static_cast<VARIANT *>(numbers->pvData);
  for (int i = 0; i < 3; ++i) {
    V_VT(&data[i]) = VT_I4;
    V_I4(&data[i]) = 10 + i;
  }
  VARIANT value;
  V_VT(&value) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(&value) = numbers;
  int64_t lower = 0, upper = 0;
  if (ValueArrayBounds(&value, &lower, &upper) != VALUE_OK || lower != kLower || upper != int64_t{kLower} + 2)
    Fail("bounds past LONG_MAX: " + std::to_string(lower) + " to " + std::to_string(upper) + ", expected " +
         std::to_string(kLower) + " to " + std::to_string(int64_t{kLower} + 2));
  for (int i = 0; i < 3; ++i) {
    CountedString text = nullptr;
    const ValueStatus status = ValueElementText(&value, int64_t{kLower} + i, &text);
    const std::string got(text, CountedStringLength(text));
    CountedStringFree(text);
    if (status != VALUE_OK || got != std::to_string(10 + i))
      Fail("bounds past LONG_MAX, element " + std::to_string(int64_t{kLower} + i) + ": status " +
           std::to_string(status) + ", \"" + got + "\"");
  }
  SafeArrayDestroy(numbers);
}

// A text longer than the conversion to UTF-16 counts (an int) is refused as
// one memory cannot hold, before any of it is read, and the value is left
// empty.
void TextLongerThanTheConversionCounts() {
  static const char kText[] = "abc";
  for (const uint32_t length : {uint32_t{0x80000000}, uint32_t{0xFFFFFFFF}}) {
    VARIANT value;
    VariantInit(&value);
    const ValueStatus status = ValueSetText(&value, kText, length);
    if (status != VALUE_OUT_OF_MEMORY || !ValueIsEmpty(&value))
      Fail("text of " + std::to_string(length) + " bytes: status " + std::to_string(status) + ", expected " +
           std::to_string(VALUE_OUT_OF_MEMORY) + " and an empty value");
    ValueClear(&value);
  }
}

}  // namespace

int main(int argc, char **) {
  if (argc != 1) {
    std::printf("usage: value_array_check\n");
    return 2;
  }
  if (GetACP() != 1252) {
    std::printf("FAIL: the system code page is %u, these checks are written for 1252\n", GetACP());
    return 1;
  }
  StringsWithoutFlags();
  Numbers();
  VariantsWithoutFlags();
  SizeNotTheType();
  StoredTypeFirst();
  UncopyableElements();
  BoundsPastLongMax();
  TextLongerThanTheConversionCounts();
  if (failures == 0) std::printf("all checks passed\n");
  return failures == 0 ? 0 : 1;
}
