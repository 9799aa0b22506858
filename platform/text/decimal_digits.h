/* Numbers in decimal, written without the C library's formatting functions:
 * snprintf would be one import more for the loader to bind at every start,
 * and may not be called from a signal handler. For C and C++ alike. */
#ifndef PLATFORM_TEXT_DECIMAL_DIGITS_H
#define PLATFORM_TEXT_DECIMAL_DIGITS_H

#include <stddef.h>

/* The decimal digits of value into out, which has room for them (at most
 * 20); returns how many. The digits are counted first and then written in
 * place from the last, so nothing but out[0] to out[n - 1] is written (a
 * copy from a scratch buffer, which GCC vectorises, gave GCC 12 for arm64
 * a wider store to warn about than the caller's buffer). */
static inline size_t DecimalDigits(unsigned long long value, char *out) {
  size_t n = 1, i;
  unsigned long long rest;
  for (rest = value / 10; rest > 0; rest /= 10) ++n;
  i = n;
  do {
    out[--i] = (char)('0' + value % 10);
    value /= 10;
  } while (value > 0);
  return n;
}

#endif
