// Date formatting where the format text is the input. The first byte picks a
// time zone and the next eight a moment, so every letter meets odd offsets,
// leap days and far years. Nothing may be read or written past the bounds
// (the sanitizers watch); escaping every character gives the format back;
// no letter writes more than a few dozen bytes.
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "php_date.h"
#include "quenmark.h"

namespace {

void Require(bool holds, const char *property) {
  if (holds) return;
  std::fprintf(stderr, "php_date: %s does not hold\n", property);
  std::abort();
}

// POSIX zone rules, so no zone database is needed: UTC, summer time, a
// quarter-hour offset, a negative half-hour one, and one east of +12.
constexpr const char *kZones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "NPT-5:45", "NST3:30NDT,M3.2.0,M11.1.0",
                                  "<+1345>-13:45"};

// Years within about +-30,000 of 1970 keep localtime_r in range.
constexpr int64_t kEpochSpan = int64_t{1} << 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size < 9) return 0;
  setenv("TZ", kZones[data[0] % (sizeof kZones / sizeof kZones[0])], 1);
  tzset();
  int64_t raw;
  std::memcpy(&raw, data + 1, sizeof raw);
  const std::int64_t epoch = raw % kEpochSpan;
  const long microseconds = static_cast<long>((raw >> 40 & 0xFFFFF) % 1000000);
  const std::string_view format(reinterpret_cast<const char *>(data + 9), size - 9);

  const quenmark::DateParts when = quenmark::LocalDateParts(epoch, microseconds);
  const std::string text = quenmark::FormatPHPDate(format, when);
  Require(text.size() <= format.size() * (48 + when.zoneName.size()), "each letter writes a bounded text");

  std::string escaped;
  for (char c : format) {
    escaped += '\\';
    escaped += c;
  }
  Require(quenmark::FormatPHPDate(escaped, when) == format, "an escaped format is its own text");

  // The exported entry, on the current time, with the format up to any NUL.
  const std::string cFormat(format.substr(0, format.find('\0')));
  CountedString now = PHPDateNow(cFormat.c_str());
  Require(CountedStringLength(now) <= cFormat.size() * (48 + when.zoneName.size()),
          "PHPDateNow writes a bounded text");
  CountedStringFree(now);
  return 0;
}
