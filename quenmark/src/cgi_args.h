// Splitting a query string into its entries.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quenmark {

// Calls visit with each &-separated entry of query, in order, empty entries
// skipped.
template <class Visit>
void ForEachCGIArg(std::string_view query, Visit &&visit) {
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    // Made directly, not with substr, whose range check calls into the C++
    // runtime where the compiler does not see it always passes.
    if (end > start) visit(std::string_view(query.data() + start, end - start));
    start = end + 1;
  }
}

// Whether every entry of query, and their number, are at most most: the
// list's elements are counted strings and its count is 32-bit. The answer
// comes at once for a query no longer than most, which no entry and no
// number of entries can pass.
inline bool CGIArgsFit(std::string_view query, std::size_t most) {
  if (query.size() <= most) return true;
  std::size_t count = 0;
  bool fit = true;
  ForEachCGIArg(query, [&](std::string_view entry) { fit = fit && entry.size() <= most && ++count <= most; });
  return fit;
}

// The entries as a list, for callers that have the C++ runtime (the library
// itself does not call it).
inline std::vector<std::string_view> SplitCGIArgs(std::string_view query) {
  std::vector<std::string_view> entries;
  ForEachCGIArg(query, [&](std::string_view entry) { entries.push_back(entry); });
  return entries;
}

}  // namespace quenmark
