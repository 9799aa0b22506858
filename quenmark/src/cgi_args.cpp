#include "cgi_args.h"

#include <limits>
#include <new>

#include "quenmark.h"

namespace quenmark {

std::vector<std::string_view> SplitCGIArgs(std::string_view query) {
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    if (end > start) entries.push_back(query.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

}  // namespace quenmark

int16_t GetCGIArgs(const char *query, Value *list) {
  if (list == nullptr) return 0;
  ValueClear(list);
  if (query == nullptr || *query == '\0') return 0;
  try {
    const std::vector<std::string_view> entries = quenmark::SplitCGIArgs(query);
    ValueArray *array = ValueArrayCreate(0, static_cast<uint32_t>(entries.size()));
    if (array == nullptr) return 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (ValueArraySetText(array, static_cast<uint32_t>(i), entries[i].data(),
                            static_cast<uint32_t>(entries[i].size())) != VALUE_OK) {
        ValueArrayFree(array);  // out of memory: hand back nothing
        return 0;
      }
    }
    ValueSetArray(list, array);
    // The count is 16-bit: a longer query reports the largest count it can.
    constexpr std::size_t kMaxCount = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(entries.size() < kMaxCount ? entries.size() : kMaxCount);
  } catch (const std::bad_alloc &) {
    return 0;
  }
}
