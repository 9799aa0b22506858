// Linux: PR_SET_NO_NEW_PRIVS and a fixed seccomp filter (see confinement.h).
// The filter is a constant BPF program rather than one built by libseccomp,
// which builds it at run time for about as many instructions as a whole run
// takes (docs/robustness.md has the figures).
#include "confinement/confinement.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <valgrind/valgrind.h>

#include <cerrno>
#include <cwchar>

#include "text/decimal_digits.h"

namespace platform {
namespace {

// The filter holds only this processor's system-call numbers.
#if defined(__x86_64__) && !defined(__ILP32__)
constexpr __u32 kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr __u32 kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp filter for this processor: build confinement_none.cpp instead"
#endif

// The low 32 bits of argument n of the call.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define ARGUMENT_LOW(n) (offsetof(seccomp_data, args) + 8 * (n))
#else
#define ARGUMENT_LOW(n) (offsetof(seccomp_data, args) + 8 * (n) + 4)
#endif

// The call's number is in the accumulator: allowed as it stands.
#define ALLOW(call) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_##call, 0, 1), BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)
// Allowed when the low word of argument n equals value (or, for
// ALLOW_WITHOUT_BITS, has none of bits); refused otherwise.
#define ALLOW_IF_ARGUMENT(call, n, value)                                                                 \
  BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_##call, 0, 4), BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ARGUMENT_LOW(n)), \
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (value), 0, 1), BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),      \
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP)
#define ALLOW_WITHOUT_BITS(call, n, bits)                                                                 \
  BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_##call, 0, 4), BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ARGUMENT_LOW(n)), \
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, (bits), 1, 0), BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),      \
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP)

// Everything the rest of a run calls; anything else traps (SIGSYS, see
// RefusedCall). Opening files, sockets other than the log's, starting
// programs, signals to other processes and making memory executable are all
// left out.
const sock_filter kFilter[] = {
    // A call made through another ABI has other numbers: the process ends.
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
    // x32 calls share the architecture and set this bit.
    BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 0x40000000, 0, 1),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
#endif
    // The body, and the page and the log's copy on standard error.
    ALLOW(read),
    ALLOW(write),
    ALLOW(writev),
    // Standard error's stdio stream, at the log copy's first use.
    ALLOW(fstat),
    ALLOW(newfstatat),
    ALLOW(lseek),
    // Memory: the heap, large blocks mapped on their own and grown in place
    // (a 64 MiB body), given back; never executable.
    ALLOW(brk),
    ALLOW_WITHOUT_BITS(mmap, 2, PROT_EXEC),
    ALLOW(mremap),
    ALLOW(munmap),
    ALLOW(madvise),
    // isatty(standard output): the console probe.
    ALLOW_IF_ARGUMENT(ioctl, 1, TCGETS),
    // The system log: a local datagram socket to /dev/log, made at the first
    // entry and made again when the daemon went away.
    ALLOW_IF_ARGUMENT(socket, 0, AF_UNIX),
    ALLOW(connect),
    ALLOW(sendto),
    ALLOW(close),
    // The log entry's process id (LOG_PID).
    ALLOW(getpid),
    // A one-time initialisation (the unwinder's, at the first failure)
    // wakes its waiters when done.
    ALLOW(futex),
    // The clock, where the vDSO does not answer.
    ALLOW(clock_gettime),
    ALLOW(gettimeofday),
#ifdef __NR_time
    ALLOW(time),
#endif
    // The end of the run.
    ALLOW(exit_group),
    ALLOW(exit),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
};

const char *lineName = "";

char *AppendText(char *at, const char *text) {
  while (*text != '\0') *at++ = *text++;
  return at;
}

char *AppendDecimal(char *at, long value) {
  const unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  if (value < 0) *at++ = '-';
  return at + DecimalDigits(magnitude, at);
}

// A refused call: one line on standard error, then the process ends without
// a core file and without flushing the page. Only calls the filter allows
// are made here.
void RefusedCall(int, siginfo_t *info, void *) {
  char line[256];
  char *at = line;
  at = AppendText(at, lineName);
  at = AppendText(at, ": system call ");
  at = AppendDecimal(at, info->si_syscall);
  at = AppendText(at, " refused: the process is confined once started; the run ends\n");
  if (write(STDERR_FILENO, line, static_cast<size_t>(at - line)) < 0) {
    // Nowhere left to report to.
  }
  _exit(128 + SIGSYS);
}

// The reason for a refused step, with its error number (EINVAL from
// PR_SET_SECCOMP: a kernel without seccomp filters).
std::string Refused(const char *step) { return std::string(step) + " failed with error " + std::to_string(errno); }

}  // namespace

bool ConfineProcess(const char *name, std::string &error) {
  // The time zone is read from /etc/localtime (or TZ's file) at the first
  // date; loaded now, as later it could not be read and the date would be
  // in UTC.
  tzset();
  // The conversions of a multibyte character set are loaded at the first
  // character that needs one (gconv's module cache). Single-byte sets are
  // never converted: text is counted in bytes there.
  if (MB_CUR_MAX > 1) {
    std::mbstate_t state{};
    mbrtowc(nullptr, "", 1, &state);
  }

  lineName = name;
  struct sigaction action {};  // no signal blocked in the handler but SIGSYS itself
  action.sa_sigaction = RefusedCall;
  action.sa_flags = SA_SIGINFO;
  if (sigaction(SIGSYS, &action, nullptr) != 0) {
    error = Refused("sigaction");
    return false;
  }
  // Nothing the process starts could gain rights (set-user-ID files); also
  // what lets an unprivileged process install a filter.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    error = Refused("PR_SET_NO_NEW_PRIVS");
    return false;
  }
  // valgrind runs the program's calls itself, with calls of its own.
  if (RUNNING_ON_VALGRIND) return true;
  sock_fprog program{};
  program.len = static_cast<unsigned short>(sizeof kFilter / sizeof kFilter[0]);
  program.filter = const_cast<sock_filter *>(kFilter);
  if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) {
    error = Refused("PR_SET_SECCOMP");
    return false;
  }
  return true;
}

}  // namespace platform
