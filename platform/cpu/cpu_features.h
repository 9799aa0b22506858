// What the processor offers beyond the baseline the program is built for.
// Asked once, at the first call, so a run that never needs it pays nothing.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace platform {

// Whether AVX2 and BMI1 can be used: the processor has them and the
// operating system saves the 256-bit registers.
inline bool HasAvx2() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6) != 6) return false;  // XMM and YMM state
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & bit_AVX2) != 0 && (b & bit_BMI) != 0;
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace platform
