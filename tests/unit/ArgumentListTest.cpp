// The argument list's element access: an index outside the list's bounds is
// failure 9 (Subscript out of range), an element without text 13.
#include <gtest/gtest.h>

#include <cstdint>

#include "Failure.h"
#include "automation/value_make.h"
#include "support/ArgumentList.h"

namespace {

int FailureOf(const ArgumentList &list, int64_t index) {
  try {
    list.ElementText(index);
  } catch (const Failure &failure) {
    return failure.Number();
  }
  return 0;
}

TEST(ArgumentList, IndexOutsideTheBoundsIsSubscriptOutOfRange) {
  ArgumentList list;
  ValueArray *array = ValueArrayCreate(1, 2);  // bounds 1 to 2
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(ValueArraySetText(array, 0, "first", 5), VALUE_OK);
  ASSERT_EQ(ValueArraySetOpaque(array, 1), VALUE_OK);
  ValueSetArray(list.Raw(), array);
  EXPECT_EQ(list.LowerBound(), 1);
  EXPECT_EQ(list.UpperBound(), 2);
  EXPECT_EQ(list.ElementText(1), "first");
  EXPECT_EQ(FailureOf(list, 2), 13);
  for (int64_t outside : {int64_t{0}, int64_t{3}, int64_t{-1}, INT64_MAX})
    EXPECT_EQ(FailureOf(list, outside), 9) << outside;
}

}  // namespace
