// A system call made directly, without the C library's wrapper: each wrapper
// the program imports is one more symbol the loader binds at every start,
// about 600 instructions (docs/performance.md). Returns what the kernel
// returns: the result, or minus the error number. Made directly on x86-64
// and arm64; elsewhere (32-bit ARM, whose call-number register r7 is
// Thumb code's frame pointer) through the C library's syscall(), with
// errno kept as it was, as a signal handler must.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

inline long RawSystemCall(long number, long first = 0, long second = 0, long third = 0, long fourth = 0) {
#if defined(__x86_64__) && !defined(__ILP32__)
  register long a3 asm("r10") = fourth;
  long result;
  asm volatile("syscall"
               : "=a"(result)
               : "0"(number), "D"(first), "S"(second), "d"(third), "r"(a3)
               : "rcx", "r11", "memory");
  return result;
#elif defined(__aarch64__)
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = first;
  register long x1 asm("x1") = second;
  register long x2 asm("x2") = third;
  register long x3 asm("x3") = fourth;
  asm volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
  return x0;
#else
  const int saved = errno;
  long result = ::syscall(number, first, second, third, fourth);
  if (result == -1) result = -errno;
  errno = saved;
  return result;
#endif
}

}  // namespace platform
