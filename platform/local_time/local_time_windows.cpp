// The system clock and the time zone set in Windows (GetTimeZoneInformation,
// SystemTimeToTzSpecificLocalTime with the zone's own daylight saving rules).
#include <windows.h>

#include <cstdint>
#include <new>
#include <string>

#include "local_time/local_time.h"
#include "system_code_page/system_code_page_windows.h"

namespace platform {
namespace {

// FILETIME counts 100 ns ticks from 1601-01-01 UTC; Windows breaks down
// those below 2^63, up to the year 30827.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;
constexpr std::int64_t kFirstSecond = -kUnixEpochTicks / kTicksPerSecond;
constexpr std::int64_t kLastSecond = INT64_MAX / kTicksPerSecond + kFirstSecond;

std::uint64_t TicksOf(const FILETIME &time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FileTimeOf(std::uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DayOfYear(const SYSTEMTIME &day) {
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return kDaysBefore[day.wMonth - 1] + day.wDay - 1 + (day.wMonth > 2 && IsLeapYear(day.wYear) ? 1 : 0);
}

}  // namespace

void CurrentTime(std::int64_t &seconds, long &microseconds) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Counted in 64 bits from 1970, rounded down for a clock set before it.
  const std::int64_t ticks = static_cast<std::int64_t>(TicksOf(now)) - kUnixEpochTicks;
  seconds = ticks / kTicksPerSecond - (ticks % kTicksPerSecond < 0 ? 1 : 0);
  microseconds = static_cast<long>((ticks - seconds * kTicksPerSecond) / 10);
}

namespace {

// The moment seconds (from kFirstSecond to kLastSecond) in local time, into
// broken; false, broken untouched, when Windows cannot break it down: its
// local time is before 1601 or after 30827.
bool BreakDown(std::int64_t seconds, LocalTime &broken) {
  LocalTime local;
  const std::uint64_t ticks = static_cast<std::uint64_t>((seconds - kFirstSecond) * kTicksPerSecond);
  const FILETIME utcTime = FileTimeOf(ticks);
  SYSTEMTIME utc{}, wall{};
  FILETIME wallTime;
  if (!FileTimeToSystemTime(&utcTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &wall) ||
      !SystemTimeToFileTime(&wall, &wallTime))
    return false;
  local.utcOffset = static_cast<long>(
      (static_cast<std::int64_t>(TicksOf(wallTime)) - static_cast<std::int64_t>(ticks)) / kTicksPerSecond);
  std::tm &t = local.fields;
  t.tm_year = wall.wYear - 1900;
  t.tm_mon = wall.wMonth - 1;
  t.tm_mday = wall.wDay;
  t.tm_hour = wall.wHour;
  t.tm_min = wall.wMinute;
  t.tm_sec = wall.wSecond;
  t.tm_wday = wall.wDayOfWeek;
  t.tm_yday = DayOfYear(wall);

  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  GetDynamicTimeZoneInformation(&zone);
  // Daylight saving is in force when the offset is not the standard one.
  t.tm_isdst = local.utcOffset != -(zone.Bias + zone.StandardBias) * 60L ? 1 : 0;
  // The names in the system code page, kept here until the next call; with
  // no memory for them the moment is still given, without its names.
  static std::string abbreviation, name;
  try {
    abbreviation = SystemCodePageFromWide(t.tm_isdst ? zone.DaylightName : zone.StandardName);
    name = SystemCodePageFromWide(zone.TimeZoneKeyName);
  } catch (const std::bad_alloc &) {
    abbreviation.clear();
    name.clear();
  }
  local.zoneAbbreviation = abbreviation;
  local.zoneName = name.empty() ? abbreviation : name;
  broken = local;
  return true;
}

}  // namespace

LocalTime ToLocalTime(std::int64_t seconds) {
  LocalTime local;
  // Later moments Windows cannot break down; earlier ones are shown as its
  // first one.
  if (seconds > kLastSecond) return local;
  const std::int64_t moment = seconds < kFirstSecond ? kFirstSecond : seconds;
  if (BreakDown(moment, local)) return local;
  // West of UTC, Windows' first hours are still in 1600 in local time, which
  // it does not break down. Those moments are shown as the first one it
  // does, 1601-01-01 00:00:00 local time: its first moment plus the zone's
  // offset, taken a day later.
  constexpr std::int64_t kDay = 86400;
  LocalTime dayLater;
  if (moment - kFirstSecond < kDay && BreakDown(kFirstSecond + kDay, dayLater) && dayLater.utcOffset < 0)
    BreakDown(kFirstSecond - dayLater.utcOffset, local);
  return local;
}

}  // namespace platform
