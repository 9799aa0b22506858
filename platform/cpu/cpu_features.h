// What the processor offers beyond the baseline the program is built for.
// Asked once, at the first call, so a run that never needs it pays nothing.
#pragma once

#include <atomic>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace platform {

// Whether AVX2 and BMI1 can be used: the processor has them and the
// operating system saves the 256-bit registers.
inline bool HasAvx2() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  // 0 not asked yet, 1 yes, 2 no. Asking twice gives the same answer, so no
  // lock is needed (a static local would link the runtime's guard code into
  // every start).
  static std::atomic<int> known{0};
  int answer = known.load(std::memory_order_relaxed);
  if (answer == 0) {
    answer = 2;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_OSXSAVE) && (c & bit_AVX)) {
      unsigned low = 0, high = 0;
      __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
      if ((low & 6) == 6 && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) && (b & bit_BMI))
        answer = 1;  // the XMM and YMM state is saved, and AVX2 and BMI1 are there
    }
    known.store(answer, std::memory_order_relaxed);
  }
  return answer == 1;
#else
  return false;
#endif
}

}  // namespace platform
