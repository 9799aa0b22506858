// Dates in the format letters of PHP's date().
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace quenmark {

// One moment, broken down in local time.
struct DateParts {
  std::int64_t epoch = 0;        // seconds since 1970-01-01 00:00:00 UTC (64 bits on every build)
  std::tm local{};               // broken down in the local zone
  long utcOffset = 0;            // seconds east of UTC
  long microseconds = 0;         // 0 to 999999
  std::string zoneAbbreviation;  // for 'T'
  std::string zoneName;          // identifier for 'e': TZ's name, else the zone's abbreviation
};

// The moment epoch (plus microseconds) in the process's local time zone.
DateParts LocalDateParts(std::int64_t epoch, long microseconds);

// format with each PHP date() letter replaced by its value for when; a
// backslash makes the next character literal; other characters stay.
std::string FormatPHPDate(std::string_view format, const DateParts &when);

}  // namespace quenmark
