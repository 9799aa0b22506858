// Dates in the format letters of PHP's date().
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "text_buffer.h"

namespace quenmark {

// One moment, broken down in local time.
struct DateParts {
  std::int64_t epoch = 0;        // seconds since 1970-01-01 00:00:00 UTC (64 bits on every build)
  std::tm local{};               // broken down in the local zone
  long utcOffset = 0;            // seconds east of UTC
  long microseconds = 0;         // 0 to 999999
  std::string_view zoneAbbreviation;  // for 'T'
  std::string_view zoneName;          // identifier for 'e': TZ's name, else the zone's abbreviation
};

// The moment epoch (plus microseconds) in the process's local time zone. The
// zone's names are the time zone layer's (see platform::LocalTime): valid
// until the next call or a change of TZ.
DateParts LocalDateParts(std::int64_t epoch, long microseconds);

// Appends format with each PHP date() letter replaced by its value for when;
// a backslash makes the next character literal; other characters stay.
void AppendPHPDate(TextBuffer &out, std::string_view format, const DateParts &when);

// The same as a string, for callers that have the C++ runtime (the library
// itself does not call it).
inline std::string FormatPHPDate(std::string_view format, const DateParts &when) {
  TextBuffer out;
  AppendPHPDate(out, format, when);
  return std::string(out.View());
}

}  // namespace quenmark
