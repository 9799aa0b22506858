#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "automation/counted_string.h"
#include "automation/counted_string_block.h"
#include "automation/value.h"

namespace {

TEST(CountedString, KeepsNulBytesAndEndsWithNul) {
  CountedString text = CountedStringAlloc("a\0b", 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(CountedStringLength(text), 3u);
  EXPECT_EQ(std::string(text, 3), std::string("a\0b", 3));
  EXPECT_EQ(text[3], '\0');
  text = CountedStringResize(text, 1);
  EXPECT_EQ(CountedStringLength(text), 1u);
  EXPECT_EQ(text[1], '\0');
  CountedStringFree(text);
  EXPECT_EQ(CountedStringLength(nullptr), 0u);
  CountedStringFree(nullptr);
}

// Cut a little, a string keeps its block; cut a lot or grown, it may move.
// Either way its first bytes stay, its length is the new one and a NUL
// follows.
TEST(CountedString, ResizeKeepsTheFirstBytes) {
  struct Case {
    uint32_t from, to;
  };
  for (const Case c : {Case{100, 99}, Case{100, 0}, Case{10000, 9000}, Case{10000, 10}, Case{10, 10000},
                       Case{5000, 5000}}) {
    std::string bytes(c.from, '\0');
    for (uint32_t i = 0; i < c.from; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    CountedString text = CountedStringAlloc(bytes.data(), c.from);
    ASSERT_NE(text, nullptr);
    text = CountedStringResize(text, c.to);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(CountedStringLength(text), c.to) << c.from << " to " << c.to;
    EXPECT_EQ(text[c.to], '\0') << c.from << " to " << c.to;
    const uint32_t kept = c.from < c.to ? c.from : c.to;
    EXPECT_EQ(std::string(text, kept), bytes.substr(0, kept)) << c.from << " to " << c.to;
    // Grown again after the cut: the kept bytes are still there.
    text = CountedStringResize(text, c.from + 100);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, kept), bytes.substr(0, kept)) << c.from << " to " << c.to << " and back";
    CountedStringFree(text);
  }
}

// A string's block (its count, its bytes and a NUL) against the largest size
// a 32-bit and a 64-bit size_t hold: on a 32-bit build the blocks of the
// longest strings do not fit, and are refused, not wrapped to a small block.
TEST(CountedString, BlockFitsSizeTOrIsRefused) {
  constexpr std::uint64_t kMost32 = UINT32_MAX;
  constexpr std::uint64_t kMost64 = UINT64_MAX;
  struct Case {
    std::uint32_t length;
    std::uint64_t most;
    bool fits;
    std::uint64_t size;
  };
  for (const Case c : {Case{0, kMost32, true, 5}, Case{1000, kMost32, true, 1005},
                       Case{UINT32_MAX - 5, kMost32, true, kMost32}, Case{UINT32_MAX - 4, kMost32, false, 0},
                       Case{UINT32_MAX, kMost32, false, 0}, Case{UINT32_MAX, kMost64, true, kMost32 + 5},
                       Case{UINT32_MAX - 4, kMost64, true, kMost32 + 1}}) {
    std::uint64_t size = 0;
    EXPECT_EQ(CountedStringBlockSize(c.length, c.most, &size), c.fits) << c.length << " within " << c.most;
    if (c.fits) {
      EXPECT_EQ(size, c.size) << c.length << " within " << c.most;
    }
  }
  // This build's: a string of any length has a block where size_t has 64
  // bits; where it has 32, the longest is refused before any allocation.
  std::uint64_t size = 0;
  EXPECT_EQ(CountedStringBlockSize(UINT32_MAX, SIZE_MAX, &size), sizeof(std::size_t) >= 8);
  if constexpr (sizeof(std::size_t) < 8) {
    EXPECT_EQ(CountedStringResize(nullptr, UINT32_MAX), nullptr);
  }
}

TEST(Value, BoundsAndElementText) {
  Value list{};
  int64_t lower = 0, upper = 0;
  EXPECT_EQ(ValueArrayBounds(&list, &lower, &upper), VALUE_NOT_AN_ARRAY);
  ValueArray *array = ValueArrayCreate(-3, 3);
  ASSERT_EQ(ValueArraySetInteger(array, 0, -2147483647 - 1), VALUE_OK);
  ASSERT_EQ(ValueArraySetText(array, 1, "t\0x", 3), VALUE_OK);
  ASSERT_EQ(ValueArraySetOpaque(array, 2), VALUE_OK);
  EXPECT_EQ(ValueArraySetOpaque(array, 3), VALUE_INDEX_OUT_OF_RANGE);
  ValueSetArray(&list, array);
  ASSERT_EQ(ValueArrayBounds(&list, &lower, &upper), VALUE_OK);
  EXPECT_EQ(lower, -3);
  EXPECT_EQ(upper, -1);

  struct Case {
    int64_t index;
    ValueStatus status;
    std::string text;
  };
  for (const Case &c : {Case{-3, VALUE_OK, "-2147483648"}, Case{-2, VALUE_OK, std::string("t\0x", 3)},
                        Case{-1, VALUE_NO_TEXT_FORM, ""}, Case{-4, VALUE_INDEX_OUT_OF_RANGE, ""},
                        Case{0, VALUE_INDEX_OUT_OF_RANGE, ""}}) {
    CountedString text = nullptr;
    EXPECT_EQ(ValueElementText(&list, c.index, &text), c.status) << c.index;
    EXPECT_EQ(std::string(text ? text : "", CountedStringLength(text)), c.text) << c.index;
    CountedStringFree(text);
  }
  ValueClear(&list);
  EXPECT_TRUE(ValueIsEmpty(&list));
}

TEST(Value, EmptyArrayHasUpperBoundBelowLower) {
  Value list{};
  ValueSetArray(&list, ValueArrayCreate(1, 0));
  int64_t lower = 0, upper = 0;
  ASSERT_EQ(ValueArrayBounds(&list, &lower, &upper), VALUE_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 0);
  ValueClear(&list);
}

}  // namespace
