/*
 * Reads the clock with gettimeofday and breaks a moment down with localtime_r, taking the offset
 * and abbreviation from glibc's tm_gmtoff and tm_zone and the zone's name from TZ.
 */
#include "local_time/local_time.h"

#include <stdlib.h>
#include <sys/time.h>

namespace platform {

void CurrentTime(std::int64_t &seconds, long &microseconds) {
  timeval now{};
  gettimeofday(&now, nullptr);
  seconds = now.tv_sec;
  microseconds = now.tv_usec;
}

LocalTime ToLocalTime(std::int64_t seconds) {
  LocalTime local;
  // A system whose time_t is narrower than the moment cannot break it down.
  const std::time_t moment = static_cast<std::time_t>(seconds);
  if (moment != seconds || localtime_r(&moment, &local.fields) == nullptr) {
    local.fields = std::tm{};
    return local;
  }
  local.utcOffset = local.fields.tm_gmtoff;
  if (local.fields.tm_zone != nullptr) local.zoneAbbreviation = local.fields.tm_zone;
  const char *tz = getenv("TZ");
  // TZ=":Europe/Berlin" gives "Europe/Berlin"; an unset or empty TZ falls back to the
  // abbreviation.
  if (tz != nullptr && *tz == ':') ++tz;
  local.zoneName = tz != nullptr && *tz != '\0' ? tz : local.zoneAbbreviation;
  return local;
}

}  // namespace platform
