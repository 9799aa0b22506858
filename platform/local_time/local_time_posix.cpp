#include "local_time/local_time.h"

#include <stdlib.h>
#include <sys/time.h>

namespace platform {

void CurrentTime(std::time_t &seconds, long &microseconds) {
  timeval now{};
  gettimeofday(&now, nullptr);
  seconds = now.tv_sec;
  microseconds = now.tv_usec;
}

LocalTime ToLocalTime(std::time_t seconds) {
  LocalTime local;
  localtime_r(&seconds, &local.fields);
  local.utcOffset = local.fields.tm_gmtoff;
  if (local.fields.tm_zone != nullptr) local.zoneAbbreviation = local.fields.tm_zone;
  const char *tz = getenv("TZ");
  if (tz != nullptr && *tz == ':') ++tz;
  local.zoneName = tz != nullptr && *tz != '\0' ? tz : local.zoneAbbreviation;
  return local;
}

}  // namespace platform
