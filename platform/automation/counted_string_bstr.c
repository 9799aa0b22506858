/* Counted strings as OLE Automation strings (BSTR) holding 8-bit text: the
 * system keeps the byte count before the text and a NUL after it, and any
 * module of the process can release the string. */
#include "automation/counted_string_make.h"

#include <windows.h>
#include <oleauto.h>
#include <string.h>

CountedString CountedStringAlloc(const char *bytes, uint32_t length) {
  CountedString text = (CountedString)SysAllocStringByteLen(bytes, length);
  if (text != NULL && bytes == NULL) memset(text, 0, length);
  return text;
}

CountedString CountedStringResize(CountedString text, uint32_t length) {
  const uint32_t old = CountedStringLength(text);
  CountedString resized = (CountedString)SysAllocStringByteLen(NULL, length);
  if (resized == NULL) {
    if (text == NULL || length > old) return NULL;
    /* Shrinking in place: the count before the text and the (wide) NUL
     * after it, as SysAllocStringByteLen lays them out. */
    memcpy(text - sizeof(uint32_t), &length, sizeof(uint32_t));
    text[length] = '\0';
    text[length + 1] = '\0';
    return text;
  }
  const uint32_t kept = old < length ? old : length;
  if (kept > 0) memcpy(resized, text, kept);
  if (length > kept) memset(resized + kept, 0, length - kept);
  CountedStringFree(text);
  return resized;
}

uint32_t CountedStringLength(const char *text) { return text != NULL ? SysStringByteLen((BSTR)text) : 0; }

void CountedStringFree(CountedString text) {
  if (text != NULL) SysFreeString((BSTR)text);
}
