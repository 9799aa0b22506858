/*
 * Formats the current local time after the format letters of PHP's date(). PHPDateNow reads the
 * clock, and LocalDateParts gathers the local calendar fields, the UTC offset and the zone names
 * once into a DateParts. AppendPHPDate then walks the format and hands each unescaped character to
 * AppendLetter. AppendLetter appends that character's field to the TextBuffer, or the character
 * itself when it is no format letter. The letters 'c' and 'r' call AppendPHPDate again with fixed
 * formats, and every number is written with DecimalDigits.
 */
#include "php_date.h"

#include "counted_result.h"
#include "local_time/local_time.h"
#include "quenmark.h"
#include "text/decimal_digits.h"

namespace quenmark {
namespace {

// Indexed by tm_wday, 0 being Sunday; 'D' takes the first three letters.
constexpr const char *kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
// Indexed by tm_mon, 0 being January; 'M' takes the first three letters.
constexpr const char *kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Gregorian rule: 1900 is no leap year, 2000 is.
bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(std::int64_t year, int month0) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month0 counts from 0, so 1 is February, which has 29 days in a leap year.
  return month0 == 1 && IsLeapYear(year) ? 29 : kDays[month0];
}

// a / b rounded down (b above 0): C's division rounds toward zero, which for
// a negative a is one too high whenever there is a remainder.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// Weekday (0 = Sunday) of 31 December of year, by Gauss's rule, whose
// divisions round down: before year 0 too.
int WeekdayOfDecember31(std::int64_t year) {
  // Example for 2020: 2020 + 505 - 20 + 5 = 2510, remainder 4, a Thursday. For a negative year the
  // remainder can be negative, hence the correction below.
  const std::int64_t p = (year + FloorDivide(year, 4) - FloorDivide(year, 100) + FloorDivide(year, 400)) % 7;
  return static_cast<int>(p < 0 ? p + 7 : p);
}

int IsoWeeksInYear(std::int64_t year) {
  // A year has 53 ISO weeks when it ends on a Thursday or begins on one, that is, when the year
  // before ends on a Wednesday.
  return WeekdayOfDecember31(year) == 4 || WeekdayOfDecember31(year - 1) == 3 ? 53 : 52;
}

// ISO-8601 week number and the year it belongs to.
void IsoWeek(const std::tm &t, int &week, std::int64_t &year) {
  year = std::int64_t{t.tm_year} + 1900;
  int isoWeekday = (t.tm_wday + 6) % 7 + 1;  // Monday 1 .. Sunday 7
  // Example: 1 January 2021, a Friday, gives (0 + 1 - 5 + 10) / 7 = 0. That day belongs to the
  // last week of 2020, which ends on a Thursday and so has 53 weeks.
  week = (t.tm_yday + 1 - isoWeekday + 10) / 7;
  if (week < 1) {
    --year;
    week = IsoWeeksInYear(year);
  } else if (week > IsoWeeksInYear(year)) {
    ++year;
    week = 1;
  }
}

void AppendNumber(TextBuffer &out, std::int64_t value, int width) {
  char digits[20];
  const bool negative = value < 0;
  // Negated in unsigned arithmetic, so even the lowest int64 gets its magnitude.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::size_t n = DecimalDigits(magnitude, digits);
  if (negative) out += '-';
  // Zeros pad the digits to width after the sign: -5 at width 2 gives "-05".
  for (int pad = static_cast<int>(n); pad < width; ++pad) out += '0';
  out += std::string_view(digits, n);
}

// +0200 or, with a colon, +02:00.
void AppendOffset(TextBuffer &out, long seconds, bool colon) {
  out += seconds < 0 ? '-' : '+';
  long magnitude = seconds < 0 ? -seconds : seconds;
  AppendNumber(out, magnitude / 3600, 2);
  if (colon) out += ':';
  // Example: -19800 seconds gives hours 5 and minutes 19800 / 60 % 60 = 30, so -05:30 with the
  // colon.
  AppendNumber(out, magnitude / 60 % 60, 2);
}

const char *EnglishSuffix(int day) {
  // 11, 12 and 13 take "th" even though they end in 1, 2 and 3; 21 gives "21st".
  if (day % 100 >= 11 && day % 100 <= 13) return "th";
  switch (day % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// Hour 0 becomes 12 and hour 13 becomes 1.
int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

void AppendLetter(TextBuffer &out, char letter, const DateParts &when) {
  const std::tm &t = when.local;
  const std::int64_t year = std::int64_t{t.tm_year} + 1900;
  switch (letter) {
    case 'd': AppendNumber(out, t.tm_mday, 2); break;
    case 'D': out += std::string_view(kDayNames[t.tm_wday], 3); break;
    case 'j': AppendNumber(out, t.tm_mday, 1); break;
    case 'l': out += kDayNames[t.tm_wday]; break;
    case 'N': AppendNumber(out, (t.tm_wday + 6) % 7 + 1, 1); break;
    case 'S': out += EnglishSuffix(t.tm_mday); break;
    case 'w': AppendNumber(out, t.tm_wday, 1); break;
    case 'z': AppendNumber(out, t.tm_yday, 1); break;
    case 'W': {
      int week;
      std::int64_t isoYear;
      IsoWeek(t, week, isoYear);
      AppendNumber(out, week, 2);
      break;
    }
    case 'o': {
      int week;
      std::int64_t isoYear;
      IsoWeek(t, week, isoYear);
      AppendNumber(out, isoYear, 1);
      break;
    }
    case 'F': out += kMonthNames[t.tm_mon]; break;
    case 'm': AppendNumber(out, t.tm_mon + 1, 2); break;
    case 'M': out += std::string_view(kMonthNames[t.tm_mon], 3); break;
    case 'n': AppendNumber(out, t.tm_mon + 1, 1); break;
    case 't': AppendNumber(out, DaysInMonth(year, t.tm_mon), 1); break;
    case 'L': out += IsLeapYear(year) ? '1' : '0'; break;
    case 'Y': AppendNumber(out, year, 4); break;
    // Kept non-negative for years before 0: year -5 gives 95.
    case 'y': AppendNumber(out, ((year % 100) + 100) % 100, 2); break;
    case 'a': out += t.tm_hour < 12 ? "am" : "pm"; break;
    case 'A': out += t.tm_hour < 12 ? "AM" : "PM"; break;
    case 'B': {  // Swatch Internet time: thousandths of a day in UTC+1
      // Adding 86400 before the last modulo keeps a negative epoch in range. Example: epoch 0
      // gives 3600 seconds, and 3600 * 10 / 864 gives 041.
      const std::int64_t secondOfDay = (when.epoch % 86400 + 86400 + 3600) % 86400;
      AppendNumber(out, secondOfDay * 10 / 864, 3);
      break;
    }
    case 'g': AppendNumber(out, Hour12(t.tm_hour), 1); break;
    case 'G': AppendNumber(out, t.tm_hour, 1); break;
    case 'h': AppendNumber(out, Hour12(t.tm_hour), 2); break;
    case 'H': AppendNumber(out, t.tm_hour, 2); break;
    case 'i': AppendNumber(out, t.tm_min, 2); break;
    case 's': AppendNumber(out, t.tm_sec, 2); break;
    case 'u': AppendNumber(out, when.microseconds, 6); break;
    case 'v': AppendNumber(out, when.microseconds / 1000, 3); break;
    case 'e': out += when.zoneName; break;
    case 'I': out += t.tm_isdst > 0 ? '1' : '0'; break;
    case 'O': AppendOffset(out, when.utcOffset, false); break;
    case 'P': AppendOffset(out, when.utcOffset, true); break;
    case 'p':
      if (when.utcOffset == 0)
        out += 'Z';
      else
        AppendOffset(out, when.utcOffset, true);
      break;
    case 'T': out += when.zoneAbbreviation; break;
    case 'Z': AppendNumber(out, when.utcOffset, 1); break;
    // The escaped T is copied literally between the date and the time.
    case 'c': AppendPHPDate(out, "Y-m-d\\TH:i:sP", when); break;
    case 'r': AppendPHPDate(out, "D, d M Y H:i:s O", when); break;
    case 'U': AppendNumber(out, when.epoch, 1); break;
    // A character that is no format letter is copied as it stands.
    default: out += letter; break;
  }
}

}  // namespace

DateParts LocalDateParts(std::int64_t epoch, long microseconds) {
  DateParts when;
  when.epoch = epoch;
  when.microseconds = microseconds;
  platform::LocalTime local = platform::ToLocalTime(epoch);
  when.local = local.fields;
  when.utcOffset = local.utcOffset;
  when.zoneAbbreviation = local.zoneAbbreviation;
  when.zoneName = local.zoneName;
  return when;
}

void AppendPHPDate(TextBuffer &out, std::string_view format, const DateParts &when) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '\\') {
      // A backslash at the end of the format appends nothing.
      if (++i < format.size()) out += format[i];
    } else {
      AppendLetter(out, format[i], when);
    }
  }
}

}  // namespace quenmark

CountedString PHPDateNow(const char *format) {
  std::int64_t seconds = 0;
  long microseconds = 0;
  platform::CurrentTime(seconds, microseconds);
  const quenmark::DateParts when = quenmark::LocalDateParts(seconds, microseconds);
  quenmark::TextBuffer text;
  quenmark::AppendPHPDate(text, format != nullptr ? format : QUENMARK_DEFAULT_DATE_FORMAT, when);
  // Null when the buffer ran out of memory or the text came out empty, as it does for an empty
  // format.
  return text.Failed() ? nullptr : quenmark::ToCountedString(text.View());
}
