#include <gtest/gtest.h>

#include <stdlib.h>

#include <regex>

#include "php_date.h"
#include "quenmark.h"

namespace {

struct DateCase {
  const char *zone;  // TZ
  std::time_t epoch;
  long microseconds;
  std::string format;
  std::string expected;
};

class PHPDateFormatting : public testing::TestWithParam<DateCase> {
 protected:
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_P(PHPDateFormatting, FormatsAFixedMoment) {
  const DateCase &c = GetParam();
  setenv("TZ", c.zone, 1);
  tzset();
  EXPECT_EQ(quenmark::FormatPHPDate(c.format, quenmark::LocalDateParts(c.epoch, c.microseconds)), c.expected)
      << c.format << " in " << c.zone;
}

constexpr std::time_t k2000Dec21 = 977407267;  // 14:01:07 UTC, a Thursday
constexpr std::time_t kBillennium = 1000000000;  // 2001-09-09 01:46:40 UTC, a Sunday
constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

INSTANTIATE_TEST_SUITE_P(
    Table, PHPDateFormatting,
    testing::Values(
        DateCase{"UTC0", kBillennium, 0, QUENMARK_DEFAULT_DATE_FORMAT, "2001-09-09 01:46:40"},
        DateCase{"EET-2", k2000Dec21, 0, "r", "Thu, 21 Dec 2000 16:01:07 +0200"},
        DateCase{"EET-2", k2000Dec21, 0, "c", "2000-12-21T16:01:07+02:00"},
        DateCase{"EET-2", k2000Dec21, 0, "l jS \\of F Y h:i:s A", "Thursday 21st of December 2000 04:01:07 PM"},
        DateCase{"EET-2", k2000Dec21, 0, "B U", "625 977407267"},
        DateCase{"EET-2", k2000Dec21, 0, "O P p T Z e", "+0200 +02:00 +02:00 EET 7200 EET-2"},
        DateCase{"UTC0", kBillennium, 0, "p Z", "Z 0"},
        DateCase{"UTC0", kBillennium, 123456, "g G h H a i s u v", "1 1 01 01 am 46 40 123456 123"},
        DateCase{"UTC0", kBillennium, 0, "D N w z S", "Sun 7 0 251 th"},
        // The 12-hour clock on either side of midnight and noon.
        DateCase{"UTC0", 999993900, 0, "g h A a G H", "12 12 AM am 0 00"},     // 00:05
        DateCase{"UTC0", 1000036740, 0, "g h A a G H", "11 11 AM am 11 11"},   // 11:59
        DateCase{"UTC0", 1000037100, 0, "g h A a G H", "12 12 PM pm 12 12"},   // 12:05
        DateCase{"UTC0", 1000079940, 0, "g h A a G H", "11 11 PM pm 23 23"},   // 23:59
        // ISO weeks at the turn of the year.
        DateCase{"UTC0", 1609675200, 0, "o-\\WW N", "2020-W53 7"},      // Sunday 2021-01-03
        DateCase{"UTC0", 1735603199, 0, "o-\\WW t L y", "2025-W01 31 1 24"},  // Monday 2024-12-30
        DateCase{"UTC0", 1709164800, 0, "L t n/j z S M", "1 29 2/29 59 th Feb"},
        DateCase{kBerlin, kBillennium, 0, "I T O H", "1 CEST +0200 03"},
        DateCase{kBerlin, k2000Dec21, 0, "I T O", "0 CET +0100"},
        // A backslash makes the next character literal; other characters stay.
        DateCase{"UTC0", kBillennium, 0, "\\Y\\\\Y", "Y\\2001"},
        DateCase{"UTC0", kBillennium, 0, "Q! Y\\", "Q! 2001"},
        DateCase{"UTC0", kBillennium, 0, "", ""}));

TEST(PHPDateNow, NullFormatGivesTheDefaultFormat) {
  CountedString now = PHPDateNow(nullptr);
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(std::regex_match(std::string(now, CountedStringLength(now)),
                               std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << now;
  CountedStringFree(now);
  EXPECT_EQ(PHPDateNow(""), nullptr);  // empty format, empty text
}

}  // namespace
