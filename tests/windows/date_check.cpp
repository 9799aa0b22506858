// Checks, in a Windows process, the library's dates for moments a 32-bit
// count of seconds cannot hold: after 2038-01-19 03:14:07 UTC and before
// 1901-12-13 20:45:52 UTC. The 32-bit build's C runtime has a 32-bit time_t
// and a 32-bit long; the dates must go through neither. Local time is
// Windows' own (the zone Wine takes from TZ): UTC, or with the argument west
// New York's (five hours west of UTC in winter), where Windows' first hours
// are still in 1600 in local time.
// Usage: date_check [west]. Prints each failure; exit 1 on any.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "php_date.h"

namespace {

int failures = 0;

struct DateCase {
  std::int64_t epoch;
  const char *format;
  const char *expected;
};

constexpr DateCase kCases[] = {
    {2147483647, "Y-m-d H:i:s U", "2038-01-19 03:14:07 2147483647"},
    {2147483648, "Y-m-d H:i:s U D", "2038-01-19 03:14:08 2147483648 Tue"},
    {2214216000, "c U B", "2040-03-01T12:00:00+00:00 2214216000 541"},
    {2214216000, "D N z L t o-\\WW", "Thu 4 60 1 31 2040-W09"},
    {2335262400, "Y-m-d D o-\\WW", "2044-01-01 Fri 2043-W53"},
    {4294967296, "r U B", "Sun, 07 Feb 2106 06:28:16 +0000 4294967296 311"},
    {253402300799, "Y-m-d H:i:s o-\\WW N", "9999-12-31 23:59:59 9999-W52 5"},
    {253402300800, "Y-m-d D", "10000-01-01 Sat"},
    {-1, "Y-m-d H:i:s U B o-\\WW", "1969-12-31 23:59:59 -1 041 1970-W01"},
    {-2147483649, "Y-m-d H:i:s U D", "1901-12-13 20:45:51 -2147483649 Fri"},
    {-2208988800, "r L o-\\WW z", "Mon, 01 Jan 1900 00:00:00 +0000 0 1900-W01 0"},
    // Windows counts from 1601: earlier moments are shown as its first.
    {-11644473600, "Y-m-d H:i:s D", "1601-01-01 00:00:00 Mon"},
    {-20000000000, "Y-m-d H:i:s U", "1601-01-01 00:00:00 -20000000000"},
};

// West of UTC the first moment Windows shows is 1601-01-01 00:00:00 local
// time, five hours after its first one; the moments before it become that
// one.
constexpr DateCase kWestCases[] = {
    {0, "Y-m-d H:i:s O", "1969-12-31 19:00:00 -0500"},
    {-20000000000, "Y-m-d H:i:s O U", "1601-01-01 00:00:00 -0500 -20000000000"},
    {-11644473600, "Y-m-d H:i:s O D", "1601-01-01 00:00:00 -0500 Mon"},
    {-11644455601, "Y-m-d H:i:s O", "1601-01-01 00:00:00 -0500"},
    {-11644455600, "Y-m-d H:i:s O", "1601-01-01 00:00:00 -0500"},
    {-11644455599, "Y-m-d H:i:s O", "1601-01-01 00:00:01 -0500"},
    {-11644387200, "Y-m-d H:i:s O", "1601-01-01 19:00:00 -0500"},
};

}  // namespace

int main(int argc, char **argv) {
  const bool west = argc == 2 && std::string(argv[1]) == "west";
  if (argc != 1 && !west) {
    std::printf("usage: date_check [west]\n");
    return 2;
  }
  TIME_ZONE_INFORMATION zone;
  const DWORD kind = GetTimeZoneInformation(&zone);
  if (!west && (kind != TIME_ZONE_ID_UNKNOWN || zone.Bias != 0)) {
    std::printf("FAIL: these checks are written for UTC, without daylight saving time\n");
    return 1;
  }
  if (west && zone.Bias != 300) {
    std::printf("FAIL: these checks are written for New York's zone (UTC-5 in winter)\n");
    return 1;
  }
  for (const DateCase &c : west ? std::span<const DateCase>(kWestCases) : std::span<const DateCase>(kCases)) {
    const std::string got = quenmark::FormatPHPDate(c.format, quenmark::LocalDateParts(c.epoch, 0));
    if (got != c.expected) {
      std::printf("FAIL: %s as \"%s\" gave \"%s\", expected \"%s\"\n", std::to_string(c.epoch).c_str(), c.format,
                  got.c_str(), c.expected);
      ++failures;
    }
  }
  if (failures == 0) std::printf("all checks passed\n");
  return failures == 0 ? 0 : 1;
}
