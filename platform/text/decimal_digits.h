/* Numbers in decimal, written without the C library's formatting functions:
 * snprintf would be one import more for the loader to bind at every start,
 * and may not be called from a signal handler. For C and C++ alike. */
#ifndef PLATFORM_TEXT_DECIMAL_DIGITS_H
#define PLATFORM_TEXT_DECIMAL_DIGITS_H

#include <stddef.h>

/* The decimal digits of value into out, which has room for them (at most
 * 20); returns how many. */
static inline size_t DecimalDigits(unsigned long long value, char *out) {
  char reversed[20];
  size_t n = 0, i;
  do {
    reversed[n++] = (char)('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

#endif
