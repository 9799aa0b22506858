#include "cgi_args.h"

#include <limits>

#include "automation/value_make.h"
#include "counted_result.h"
#include "quenmark.h"

int16_t GetCGIArgs(const char *query, Value *list) {
  if (list == nullptr) return 0;
  ValueClear(list);
  if (query == nullptr || *query == '\0') return 0;
  const std::string_view entries(query);
  // A list it cannot hold is refused as one memory cannot hold.
  if (!quenmark::CGIArgsFit(entries, quenmark::kMostCountedBytes)) return 0;
  // Counted first, so the list is made once at its size.
  std::size_t count = 0;
  quenmark::ForEachCGIArg(entries, [&](std::string_view) { ++count; });
  ValueArray *array = ValueArrayCreate(0, static_cast<uint32_t>(count));
  if (array == nullptr) return 0;
  uint32_t index = 0;
  bool stored = true;
  quenmark::ForEachCGIArg(entries, [&](std::string_view entry) {
    stored = stored && ValueArraySetText(array, index++, entry.data(), static_cast<uint32_t>(entry.size())) == VALUE_OK;
  });
  if (!stored) {
    ValueArrayFree(array);  // out of memory: hand back nothing
    return 0;
  }
  ValueSetArray(list, array);
  // The count is 16-bit: a longer query reports the largest count it can.
  constexpr std::size_t kMaxCount = std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(count < kMaxCount ? count : kMaxCount);
}
