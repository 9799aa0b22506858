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
  ASSERT_EQ(list.kind, VALUE_ARRAY);
  EXPECT_EQ(list.array->lowerBound, 0);
  ASSERT_EQ(list.array->count, c.entries.size());
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    const Value &element = list.array->elements[i];
    ASSERT_EQ(element.kind, VALUE_TEXT);
    EXPECT_EQ(std::string(element.text, CountedStringLength(element.text)), c.entries[i]);
  }
  ValueClear(&list);
  EXPECT_EQ(list.kind, VALUE_EMPTY);
}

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
    EXPECT_EQ(list.kind, VALUE_EMPTY);
  }
}

TEST(CGIArgs, ReleasesWhatTheListHeldBefore) {
  Value list{};
  GetCGIArgs("a&b&c", &list);
  EXPECT_EQ(GetCGIArgs("", &list), 0);
  EXPECT_EQ(list.kind, VALUE_EMPTY);  // the old array is gone (and, under the sanitizers, freed)
  EXPECT_EQ(GetCGIArgs(nullptr, nullptr), 0);
}

TEST(CGIArgs, CountStopsAt32767WhileEveryEntryIsStored) {
  std::string query;
  for (int i = 0; i < 40000; ++i) query += "e&";
  Value list{};
  EXPECT_EQ(GetCGIArgs(query.c_str(), &list), 32767);
  EXPECT_EQ(list.array->count, 40000u);
  ValueClear(&list);
}

}  // namespace
