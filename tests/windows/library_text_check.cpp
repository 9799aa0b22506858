// Checks, in a Windows process, that the library's GetCGIArgs hands out its
// entries as Automation strings any client reads correctly: VT_BSTR elements
// of UTF-16 text converted from the system code page (1252 here), with the
// right length and characters; that the program's side turns each back into
// the very bytes of the query; and that the function results, 8-bit text in
// a BSTR, stay byte for byte what they were.
// Usage: library_text_check <quenmark.dll>. Prints each failure; exit 1 on any.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quenmark.h"

namespace {

// The entries' types, from the library's header; the library itself is loaded.
using GetCGIArgsEntry = decltype(&GetCGIArgs);
using TextEntry = decltype(&URLDecode);

int failures = 0;

void Fail(const std::string &what) {
  std::printf("FAIL: %s\n", what.c_str());
  ++failures;
}

// Code page 1252's characters for bytes 0x80 to 0x9F, as Unicode's mapping
// of it and Windows' tables give them; the five bytes it leaves undefined
// stand for the control characters of the same number. Every other byte is
// the character of the same number.
constexpr wchar_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::wstring Expected1252(const std::string &bytes) {
  std::wstring wide;
  for (unsigned char c : bytes) wide += c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : static_cast<wchar_t>(c);
  return wide;
}

std::string Hex(const std::string &bytes) {
  std::string out;
  char digits[4];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x ", c);
    out += digits;
  }
  return out;
}

struct QueryCase {
  const char *name;
  std::string query;
  std::vector<std::string> entries;  // as the query holds them
};

std::vector<QueryCase> Cases() {
  std::string allBytes, eachByte;
  std::vector<std::string> singles;
  for (int c = 1; c <= 0xFF; ++c) {
    if (c == '&') continue;  // the separator
    allBytes += static_cast<char>(c);
    if (!eachByte.empty()) eachByte += '&';
    eachByte += static_cast<char>(c);
    singles.push_back(std::string(1, static_cast<char>(c)));
  }
  return {
      {"plain entries", "a=1&b=2", {"a=1", "b=2"}},
      {"accented letters and the euro sign", "caf\xe9=cr\xe8me&\x80=5", {"caf\xe9=cr\xe8me", "\x80=5"}},
      {"every byte but the separator in one entry", allBytes, {allBytes}},
      {"every byte but the separator, one per entry", eachByte, singles},
  };
}

void CheckQuery(GetCGIArgsEntry getCGIArgs, const QueryCase &c) {
  VARIANT list;
  VariantInit(&list);
  const int16_t count = getCGIArgs(c.query.c_str(), &list);
  if (count != static_cast<int16_t>(c.entries.size()))
    Fail(std::string(c.name) + ": count " + std::to_string(count) + ", expected " + std::to_string(c.entries.size()));
  if (V_VT(&list) != (VT_ARRAY | VT_VARIANT)) {
    Fail(std::string(c.name) + ": the list is not an array of VARIANTs, its type is " + std::to_string(V_VT(&list)));
    VariantClear(&list);
    return;
  }
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(V_ARRAY(&list), 1, &lower);
  SafeArrayGetUBound(V_ARRAY(&list), 1, &upper);
  if (lower != 0 || upper != static_cast<LONG>(c.entries.size()) - 1)
    Fail(std::string(c.name) + ": bounds " + std::to_string(lower) + " to " + std::to_string(upper));
  for (LONG i = 0; i <= upper && i < static_cast<LONG>(c.entries.size()); ++i) {
    const std::string at = std::string(c.name) + ", element " + std::to_string(i) + " (" + Hex(c.entries[i]) + ")";
    VARIANT element;
    VariantInit(&element);
    if (FAILED(SafeArrayGetElement(V_ARRAY(&list), &i, &element)) || V_VT(&element) != VT_BSTR) {
      Fail(at + ": not a BSTR");
      VariantClear(&element);
      continue;
    }
    // As any Automation client reads it: UTF-16 characters.
    const std::wstring expected = Expected1252(c.entries[i]);
    const UINT length = SysStringLen(V_BSTR(&element));
    if (length != expected.size() || std::wstring(V_BSTR(&element), length) != expected)
      Fail(at + ": " + std::to_string(length) + " UTF-16 characters, not the " + std::to_string(expected.size()) +
           " expected, or other ones");
    VariantClear(&element);
    // And back, as the program reads it: the query's own bytes.
    CountedString text = nullptr;
    const int64_t index = i;
    if (ValueElementText(&list, index, &text) != VALUE_OK)
      Fail(at + ": the program cannot read it");
    else if (std::string(text, CountedStringLength(text)) != c.entries[i])
      Fail(at + ": read back as " + Hex(std::string(text, CountedStringLength(text))));
    CountedStringFree(text);
  }
  VariantClear(&list);
}

// Function results stay 8-bit text in a BSTR: one byte per character.
void CheckTextResult(TextEntry entry, const char *name, const char *argument, const std::string &expected) {
  CountedString result = entry(argument);
  const std::string got(result, CountedStringLength(result));
  if (got != expected) Fail(std::string(name) + " gave " + Hex(got) + ", expected " + Hex(expected));
  if (result != nullptr && SysStringByteLen(reinterpret_cast<BSTR>(result)) != expected.size())
    Fail(std::string(name) + ": not one byte per character");
  CountedStringFree(result);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::printf("usage: library_text_check <quenmark.dll>\n");
    return 2;
  }
  if (GetACP() != 1252) {
    std::printf("FAIL: the system code page is %u, these checks are written for 1252\n", GetACP());
    return 1;
  }
  HMODULE library = LoadLibraryA(argv[1]);
  if (library == nullptr) {
    std::printf("FAIL: cannot load %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  auto getCGIArgs = reinterpret_cast<GetCGIArgsEntry>(reinterpret_cast<void *>(GetProcAddress(library, "GetCGIArgs")));
  auto urlDecode = reinterpret_cast<TextEntry>(reinterpret_cast<void *>(GetProcAddress(library, "URLDecode")));
  if (getCGIArgs == nullptr || urlDecode == nullptr) {
    std::printf("FAIL: the library lacks GetCGIArgs or URLDecode\n");
    return 1;
  }
  for (const QueryCase &c : Cases()) CheckQuery(getCGIArgs, c);
  CheckTextResult(urlDecode, "URLDecode", "caf%E9+%80%FF", "caf\xe9 \x80\xff");
  if (failures == 0) std::printf("all checks passed\n");
  return failures == 0 ? 0 : 1;
}
