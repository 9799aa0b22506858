/*
 * Formats a version number held in hundredths as text, with the locale's decimal separator.
 */
#include "VersionText.h"

#include <clocale>

std::string VersionText(int32_t value) {
  // The value is widened first, so negating the lowest int32_t cannot overflow.
  const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  const int hundredths = static_cast<int>(magnitude % 100);
  if (hundredths != 0) {
    const char *separator = std::localeconv()->decimal_point;
    text += separator != nullptr && *separator != '\0' ? separator : ".";
    text += static_cast<char>('0' + hundredths / 10);
    // For example 105 gives hundredths 5, written as "0" then "5", so the result is "1.05".
    if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
  }
  return text;
}
