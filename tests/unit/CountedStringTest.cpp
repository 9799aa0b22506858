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
  list.kind = VALUE_ARRAY;
  list.array = ValueArrayCreate(-3, 3);
  list.array->elements[0].kind = VALUE_INTEGER;
  list.array->elements[0].integer = -2147483647 - 1;
  list.array->elements[1].kind = VALUE_TEXT;
  list.array->elements[1].text = CountedStringAlloc("t\0x", 3);
  list.array->elements[2].kind = VALUE_OPAQUE;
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
  EXPECT_EQ(list.kind, VALUE_EMPTY);
}

TEST(Value, EmptyArrayHasUpperBoundBelowLower) {
  Value list{};
  list.kind = VALUE_ARRAY;
  list.array = ValueArrayCreate(1, 0);
  int64_t lower = 0, upper = 0;
  ASSERT_EQ(ValueArrayBounds(&list, &lower, &upper), VALUE_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 0);
  ValueClear(&list);
}

}  // namespace
