// CONTENT_LENGTH conversion on its own (the page-level cases are end to end).
#include <gtest/gtest.h>

#include "Failure.h"
#include "PostedInput.h"

namespace {

// Spaces and tabs around the number, one sign and any count of leading zeros are accepted, as long
// as the value fits int32_t.
TEST(ContentLengthFrom, AcceptsDecimalIntegersInThe32BitRange) {
  struct Case {
    const char *text;
    int32_t value;
  };
  for (const Case &c : {Case{"0", 0}, Case{"15", 15}, Case{" +15\t", 15}, Case{"-0", 0}, Case{"2147483647", 2147483647},
                        Case{"-2147483648", -2147483647 - 1}, Case{"0000000000000000000042", 42}})
    EXPECT_EQ(ContentLengthFrom(c.text), c.value) << c.text;
}

// Failure 13 for text that is not one plain decimal integer, including a leading line feed, and 6
// for an integer outside int32_t. A letter after an overflowing run of digits still gives 13.
TEST(ContentLengthFrom, RejectsEverythingElse) {
  struct Case {
    const char *text;
    int number;
  };
  for (const Case &c : {Case{"", 13}, Case{" ", 13}, Case{"abc", 13}, Case{"1.5", 13}, Case{"1e3", 13},
                        Case{"0x10", 13}, Case{"++1", 13}, Case{"1 2", 13}, Case{"\n15", 13}, Case{"2147483648", 6},
                        Case{"-2147483649", 6}, Case{"99999999999999999999999999999999999999999", 6},
                        Case{"99999999999999999999x", 13}}) {
    // Each text must throw a Failure, and ADD_FAILURE flags any that returns a value instead.
    try {
      ContentLengthFrom(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const Failure &failure) {
      EXPECT_EQ(failure.Number(), c.number) << c.text;
    }
  }
}

}  // namespace
