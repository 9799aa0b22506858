// Splitting a query string of any bytes: the count GetCGIArgs returns matches
// the entries it stored (capped at 32767), each entry is non-empty and holds
// no "&", the entries joined give the query without its separators, and the
// list's earlier contents are released (the leak checker watches).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "automation/value_make.h"
#include "cgi_args.h"
#include "quenmark.h"

namespace {

void Require(bool holds, const char *property) {
  if (holds) return;
  std::fprintf(stderr, "cgi_args: %s does not hold\n", property);
  std::abort();
}

std::string WithoutSeparators(std::string_view query) {
  std::string rest;
  for (char c : query)
    if (c != '&') rest += c;
  return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);

  // The core splitter sees every byte, NUL included.
  std::string joined;
  for (std::string_view entry : quenmark::SplitCGIArgs(bytes)) {
    Require(!entry.empty(), "split entries are non-empty");
    Require(entry.find('&') == std::string_view::npos, "split entries hold no &");
    joined += entry;
  }
  Require(joined == WithoutSeparators(bytes), "split entries joined are the query without separators");

  // The exported entry takes NUL-terminated text, into a list that already
  // holds a value of its own.
  const std::string query(bytes.substr(0, bytes.find('\0')));
  Value list{};
  Require(ValueSetText(&list, "earlier", 7) == VALUE_OK, "a text value can be stored");
  const int16_t count = GetCGIArgs(query.c_str(), &list);
  if (query.empty()) {
    Require(count == 0 && ValueIsEmpty(&list), "an empty query leaves the list empty");
    return 0;
  }
  int64_t lower = -1, upper = -1;
  Require(ValueArrayBounds(&list, &lower, &upper) == VALUE_OK, "a non-empty query gives an array");
  Require(lower == 0, "the lower bound is 0");
  const int64_t stored = upper + 1;
  Require(count == static_cast<int16_t>(stored < 32767 ? stored : 32767), "the count matches the entries stored");
  joined.clear();
  for (int64_t i = 0; i < stored; ++i) {
    CountedString text = nullptr;
    Require(ValueElementText(&list, i, &text) == VALUE_OK && text != nullptr, "each element is text");
    const std::string_view entry(text, CountedStringLength(text));
    Require(!entry.empty(), "stored entries are non-empty");
    Require(entry.find('&') == std::string_view::npos, "stored entries hold no &");
    joined += entry;
    CountedStringFree(text);
  }
  Require(joined == WithoutSeparators(query), "stored entries joined are the query without separators");
  ValueClear(&list);
  return 0;
}
