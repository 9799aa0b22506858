// The clock and the system's time zone, for dates in local time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

namespace platform {

// Moments are counted in seconds since 1970-01-01 00:00:00 UTC, in 64 bits on
// every build: the C runtime's time_t of a 32-bit Windows build has 32 and
// ends in January 2038.

// The current moment and the microseconds (0 to 999999) within that second.
void CurrentTime(std::int64_t &seconds, long &microseconds);

// One moment in the system's local time zone. The zone's names are the
// system's own texts (TZ's value, the C runtime's zone data) or, on Windows,
// this layer's: valid until the next ToLocalTime or a change of TZ.
struct LocalTime {
  std::tm fields{};                   // broken down; tm_isdst set, tm_wday and tm_yday too
  long utcOffset = 0;                 // seconds east of UTC, daylight saving included
  std::string_view zoneAbbreviation;  // e.g. CET; on Windows the zone's standard or daylight name
  std::string_view zoneName;          // identifier of the zone: TZ's name or the system's zone name
};

// The moment in the local zone; every field zero (tm_mday included) for one
// the system cannot break down: on Windows those after the year 30827, on
// Linux those past tm_year. On Windows earlier moments than its first one in
// local time become that one: 1601-01-01 00:00:00 UTC, or west of UTC
// 1601-01-01 00:00:00 local time.
LocalTime ToLocalTime(std::int64_t seconds);

}  // namespace platform
