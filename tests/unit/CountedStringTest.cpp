#include <gtest/gtest.h>

#include "automation/counted_string.h"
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
