#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <regex>

#include "php_date.h"
#include "quenmark.h"

namespace {

struct DateCase {
  const char *zone;  // TZ
  std::int64_t epoch;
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

constexpr std::int64_t k2000Dec21 = 977407267;  // 14:01:07 UTC, a Thursday
constexpr std::int64_t kBillennium = 1000000000;  // 2001-09-09 01:46:40 UTC, a Sunday
constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

INSTANTIATE_TEST_SUITE_P(
    Table, PHPDateFormatting,
    testing::Values(
        DateCase{"UTC0", kBillennium, 0, QUENMARK_DEFAULT_DATE_FORMAT, "2001-09-09 01:46:40"},
        // Month and day differ, so the default cannot swap them unseen.
        DateCase{"UTC0", k2000Dec21, 0, QUENMARK_DEFAULT_DATE_FORMAT, "2000-12-21 14:01:07"},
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
        DateCase{"UTC0", kBillennium, 0, "", ""},
        // Past 2038, where a 32-bit count of seconds ends, and before 1970.
        DateCase{"UTC0", 2147483648, 0, "Y-m-d H:i:s U D", "2038-01-19 03:14:08 2147483648 Tue"},
        DateCase{"UTC0", 2214216000, 0, "c U B", "2040-03-01T12:00:00+00:00 2214216000 541"},
        DateCase{"UTC0", 2214216000, 0, "D N z L t o-\\WW", "Thu 4 60 1 31 2040-W09"},
        DateCase{"UTC0", 2335262400, 0, "Y-m-d D o-\\WW", "2044-01-01 Fri 2043-W53"},
        DateCase{"UTC0", 4294967296, 0, "r U B", "Sun, 07 Feb 2106 06:28:16 +0000 4294967296 311"},
        DateCase{"UTC0", 253402300799, 0, "Y-m-d H:i:s o-\\WW N", "9999-12-31 23:59:59 9999-W52 5"},
        DateCase{"UTC0", 253402300800, 0, "Y-m-d D", "10000-01-01 Sat"},
        DateCase{kBerlin, 2224749600, 0, "Y-m-d I T O H", "2040-07-01 1 CEST +0200 12"},
        DateCase{"UTC0", -1, 0, "Y-m-d H:i:s U B o-\\WW", "1969-12-31 23:59:59 -1 041 1970-W01"},
        DateCase{"UTC0", -2147483649, 0, "Y-m-d H:i:s U D", "1901-12-13 20:45:51 -2147483649 Fri"},
        DateCase{"UTC0", -2208988800, 0, "r L o-\\WW z", "Mon, 01 Jan 1900 00:00:00 +0000 0 1900-W01 0"},
        DateCase{"EET-2", -2208988800, 0, "c U", "1900-01-01T02:00:00+02:00 -2208988800"}));

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (H. Hinnant's days_from_civil and civil_from_days): day counts with
// no weekday rule in them.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t &year, int &month, int &day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = yearOfEra + era * 400 + (month <= 2);
}

// The ISO week of every day within ten days of each new year from 2000 BC
// (year -1999) to AD 2400, years before 0 included, as o-\WW, against the
// ISO rule by day counts: a week belongs to the year that holds its
// Thursday, and week 1 is the one holding that year's first Thursday.
TEST(PHPDateISOWeek, MatchesTheDayCountsInEveryYear) {
  int wrong = 0;
  for (std::int64_t year = -1999; year <= 2400 && wrong < 10; ++year) {
    const std::int64_t newYear = DaysFromCivil(year, 1, 1);
    for (std::int64_t days = newYear - 10; days <= newYear + 10; ++days) {
      std::int64_t civilYear;
      int month, day;
      CivilFromDays(days, civilYear, month, day);
      const int isoWeekday = static_cast<int>(((days + 3) % 7 + 7) % 7) + 1;  // 1970-01-01 was a Thursday
      const std::int64_t thursday = days - isoWeekday + 4;
      std::int64_t isoYear;
      int unusedMonth, unusedDay;
      CivilFromDays(thursday, isoYear, unusedMonth, unusedDay);
      const std::int64_t week = (thursday - DaysFromCivil(isoYear, 1, 1)) / 7 + 1;

      quenmark::DateParts when;
      when.local.tm_year = static_cast<int>(civilYear - 1900);
      when.local.tm_mon = month - 1;
      when.local.tm_mday = day;
      when.local.tm_wday = isoWeekday % 7;
      when.local.tm_yday = static_cast<int>(days - DaysFromCivil(civilYear, 1, 1));
      char expected[32];
      std::snprintf(expected, sizeof expected, "%lld-W%02lld", static_cast<long long>(isoYear),
                    static_cast<long long>(week));
      const std::string got = quenmark::FormatPHPDate("o-\\WW", when);
      if (got != expected) {
        ADD_FAILURE() << civilYear << "-" << month << "-" << day << ": " << got << ", expected " << expected;
        ++wrong;
      }
    }
  }
}

std::string Text(CountedString text) {
  std::string copy = text != nullptr ? std::string(text, CountedStringLength(text)) : "(null)";
  CountedStringFree(text);
  return copy;
}

TEST(PHPDateNow, NullFormatGivesTheDefaultFormat) {
  const std::string now = Text(PHPDateNow(nullptr));
  EXPECT_TRUE(std::regex_match(now, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"))) << now;
  // The same as "Y-m-d H:i:s" asked for by name, within the same second
  // (taken again when the clock moved on between the calls).
  std::string byNull, byName;
  for (int attempt = 0; attempt < 3 && (attempt == 0 || byNull != byName); ++attempt) {
    byNull = Text(PHPDateNow(nullptr));
    byName = Text(PHPDateNow("Y-m-d H:i:s"));
  }
  EXPECT_EQ(byNull, byName);
  EXPECT_EQ(PHPDateNow(""), nullptr);  // empty format, empty text
}

}  // namespace
