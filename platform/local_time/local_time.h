// The clock and the system's time zone, for dates in local time.
#pragma once

#include <ctime>
#include <string>

namespace platform {

// The current moment: seconds since 1970-01-01 00:00:00 UTC and the
// microseconds within that second.
void CurrentTime(std::time_t &seconds, long &microseconds);

// One moment in the system's local time zone.
struct LocalTime {
  std::tm fields{};             // broken down; tm_isdst set, tm_wday and tm_yday too
  long utcOffset = 0;           // seconds east of UTC, daylight saving included
  std::string zoneAbbreviation; // e.g. CET; on Windows the zone's standard or daylight name
  std::string zoneName;         // identifier of the zone: TZ's name or the system's zone name
};

LocalTime ToLocalTime(std::time_t seconds);

}  // namespace platform
