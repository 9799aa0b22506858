/*
 * Checks GetCGIArgs, which splits a query at each '&' into a Value holding an array of its
 * non-empty entries from index 0, and returns how many there are. One table-driven test checks the
 * count, the bounds and each entry's text. The others check empty and null queries, that a call
 * drops the array the list held before, and that the count stops at 32767 while the array keeps
 * every entry.
 */
#include <gtest/gtest.h>

#include "cgi_args.h"
#include "quenmark.h"

namespace {

struct SplitCase {
  std::string query;
  std::vector<std::string> entries;
};

class CGIArgsSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(CGIArgsSplitting, StoresEveryNonEmptyEntryFromIndexZero) {
  const SplitCase &c = GetParam();
  Value list{};
  const int16_t count = GetCGIArgs(c.query.c_str(), &list);
  ASSERT_EQ(count, static_cast<int16_t>(c.entries.size()));
  int64_t lower = -1, upper = -1;
  ASSERT_EQ(ValueArrayBounds(&list, &lower, &upper), VALUE_OK);
  EXPECT_EQ(lower, 0);
  // For "&&&" no entry is kept: the bounds are 0 and -1, an array with no elements.
  ASSERT_EQ(upper, static_cast<int64_t>(c.entries.size()) - 1);
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    CountedString text = nullptr;
    ASSERT_EQ(ValueElementText(&list, static_cast<int64_t>(i), &text), VALUE_OK);
    EXPECT_EQ(std::string(text, CountedStringLength(text)), c.entries[i]);
    CountedStringFree(text);
  }
  ValueClear(&list);
  EXPECT_TRUE(ValueIsEmpty(&list));
}

// Only '&' separates entries: ';' stays inside one, and "%26" and '+' come back undecoded.
INSTANTIATE_TEST_SUITE_P(
    Table, CGIArgsSplitting,
    testing::Values(SplitCase{"a=1&b=2", {"a=1", "b=2"}}, SplitCase{"single", {"single"}},
                    SplitCase{"&&&", {}}, SplitCase{"&a&&b&", {"a", "b"}},
                    SplitCase{"x=%26&y=a+b", {"x=%26", "y=a+b"}}, SplitCase{"=&=", {"=", "="}},
                    SplitCase{";a=1;b", {";a=1;b"}}));

TEST(CGIArgs, EmptyOrNullQueryLeavesTheListEmpty) {
  for (const char *query : {"", static_cast<const char *>(nullptr)}) {
    Value list{};
    EXPECT_EQ(GetCGIArgs(query, &list), 0);
    EXPECT_TRUE(ValueIsEmpty(&list));
  }
}

TEST(CGIArgs, ReleasesWhatTheListHeldBefore) {
  Value list{};
  GetCGIArgs("a&b&c", &list);
  EXPECT_EQ(GetCGIArgs("", &list), 0);
  EXPECT_TRUE(ValueIsEmpty(&list));  // the old array is gone (and, under the sanitizers, freed)
  // With both the query and the list null the call still returns 0.
  EXPECT_EQ(GetCGIArgs(nullptr, nullptr), 0);
}

TEST(CGIArgs, CountStopsAt32767WhileEveryEntryIsStored) {
  std::string query;
  for (int i = 0; i < 40000; ++i) query += "e&";
  Value list{};
  // 40000 "e&" pairs give 40000 entries, and the trailing '&' adds none, but the 16-bit count
  // holds only 32767.
  EXPECT_EQ(GetCGIArgs(query.c_str(), &list), 32767);
  int64_t lower = -1, upper = -1;
  ASSERT_EQ(ValueArrayBounds(&list, &lower, &upper), VALUE_OK);
  EXPECT_EQ(upper - lower + 1, 40000);
  ValueClear(&list);
}

}  // namespace
