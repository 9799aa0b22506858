// Linux: PR_SET_NO_NEW_PRIVS and a fixed seccomp filter (see confinement.h).
// The filter is a constant BPF program rather than one built by libseccomp,
// which builds it at run time for about as many instructions as a whole run
// takes (docs/robustness.md); only the system log's descriptor is filled in
// at run time.
#include "confinement/confinement.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/futex.h>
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
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "confinement/raw_system_call.h"
#include "event_log/event_log.h"
#include "text/decimal_digits.h"

namespace platform {
namespace {

// The filter holds only this processor's system-call numbers.
#if defined(__x86_64__) && !defined(__ILP32__)
constexpr __u32 kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr __u32 kArchitecture = AUDIT_ARCH_AARCH64;
#elif defined(__arm__) && defined(__ARM_EABI__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr __u32 kArchitecture = AUDIT_ARCH_ARM;
#else
#error "no seccomp filter for this processor: build confinement_none.cpp instead"
#endif

// The low and high 32 bits of argument n of the call.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define ARGUMENT_LOW(n) (offsetof(seccomp_data, args) + 8 * (n))
#define ARGUMENT_HIGH(n) (offsetof(seccomp_data, args) + 8 * (n) + 4)
#else
#define ARGUMENT_LOW(n) (offsetof(seccomp_data, args) + 8 * (n) + 4)
#define ARGUMENT_HIGH(n) (offsetof(seccomp_data, args) + 8 * (n))
#endif

// The call's number is in the accumulator. Each block below either answers
// for its call or falls through to the next with the number still loaded.
#define RETURN(action) BPF_STMT(BPF_RET | BPF_K, (action))
#define IF_CALL(call, length) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_##call, 0, (length))
#define LOAD_ARGUMENT_LOW(n) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ARGUMENT_LOW(n))
#define LOAD_ARGUMENT_HIGH(n) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ARGUMENT_HIGH(n))
// Jumps to the block's last statement (its refusal) unless the accumulator
// is value; skip is the number of statements between.
#define UNLESS_EQUAL(value, skip) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (value), 0, (skip))

// Allowed as it stands.
#define ALLOW(call) IF_CALL(call, 1), RETURN(SECCOMP_RET_ALLOW)
// Refused with EPERM: the caller goes on.
#define REFUSE_WITH_ERROR(call) IF_CALL(call, 1), RETURN(SECCOMP_RET_ERRNO | EPERM)
// Answered with action when the low word of argument n equals value; trapped
// otherwise. The kernel reads an int argument from that word alone.
#define ON_ARGUMENT(call, n, value, action) \
  IF_CALL(call, 4), LOAD_ARGUMENT_LOW(n), UNLESS_EQUAL(value, 1), RETURN(action), RETURN(SECCOMP_RET_TRAP)
// Allowed on the descriptors first to last (argument 0, an int) only.
#define ALLOW_ON_DESCRIPTORS(call, first, last)                                                  \
  IF_CALL(call, 5), LOAD_ARGUMENT_LOW(0), BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, (first), 0, 2), \
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, (last), 1, 0), RETURN(SECCOMP_RET_ALLOW), RETURN(SECCOMP_RET_TRAP)
// Allowed on descriptor fd (argument 0, an int) only.
#define ALLOW_ON_DESCRIPTOR(call, fd) \
  IF_CALL(call, 4), LOAD_ARGUMENT_LOW(0), UNLESS_EQUAL(fd, 1), RETURN(SECCOMP_RET_ALLOW), RETURN(SECCOMP_RET_TRAP)
// Allowed on descriptor fd only, when the low word of argument n equals value.
#define ALLOW_ON_DESCRIPTOR_IF_ARGUMENT(call, fd, n, value)                                           \
  IF_CALL(call, 6), LOAD_ARGUMENT_LOW(0), UNLESS_EQUAL(fd, 3), LOAD_ARGUMENT_LOW(n), UNLESS_EQUAL(value, 1), \
      RETURN(SECCOMP_RET_ALLOW), RETURN(SECCOMP_RET_TRAP)
// Allowed on descriptor fd only, when pointer argument n is null: both of
// its words are zero.
#define ALLOW_ON_DESCRIPTOR_IF_NULL(call, fd, n)                                                       \
  IF_CALL(call, 8), LOAD_ARGUMENT_LOW(0), UNLESS_EQUAL(fd, 5), LOAD_ARGUMENT_LOW(n), UNLESS_EQUAL(0, 3), \
      LOAD_ARGUMENT_HIGH(n), UNLESS_EQUAL(0, 1), RETURN(SECCOMP_RET_ALLOW), RETURN(SECCOMP_RET_TRAP)
// Allowed when the low word of argument n has bit and that of argument m
// none of bits.
#define ALLOW_WITH_BIT_WITHOUT_BITS(call, n, bit, m, bits)                                             \
  IF_CALL(call, 6), LOAD_ARGUMENT_LOW(n), BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, (bit), 0, 3),          \
      LOAD_ARGUMENT_LOW(m), BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, (bits), 1, 0), RETURN(SECCOMP_RET_ALLOW), \
      RETURN(SECCOMP_RET_TRAP)

// The system log's socket is made as the run confines itself, at the lowest
// free number, which only the run knows. The rules that name it hold this
// number, which is no descriptor's (the kernel allows at most 2^30), and
// ConfineProcess puts the socket's in its place.
constexpr __u32 kLogDescriptor = 0x7FFFFFFF;

// Everything the rest of a run calls; anything else traps (SIGSYS, see
// RefusedCall). Opening or naming files, making sockets, connecting,
// sending to an address of the caller's choice, starting programs, signals
// to other processes and making memory executable are all left out. The
// calls that take a descriptor take only the standard ones or the log's:
// a web server may leave others open (docs/robustness.md). The filter
// refuses them rather than the program closing them at start: its check
// costs no system call where closing costs one at every start, and it also
// keeps each kept descriptor to its one use (no write to standard input,
// which mod_cgid opens read-write, no read from the log's socket, no
// mapping of a file given as standard input). Each call the list names is
// also listed in docs/robustness.md, which a test compares with the lines
// of this list. 32-bit ARM's glibc makes some calls under other names:
// those are chosen by which numbers the processor has.
constexpr sock_filter kFilter[] = {
  // A call made through another ABI has other numbers: the process ends.
  BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
  BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
  RETURN(SECCOMP_RET_KILL_PROCESS),
  BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
  // x32 calls share the architecture and set this bit: they trap, as
  // any call the list lacks.
  BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 0x40000000, 0, 1),
  RETURN(SECCOMP_RET_TRAP),
#endif
  // The body, and the page and the log's copy on standard error.
  ALLOW_ON_DESCRIPTORS(read, STDIN_FILENO, STDIN_FILENO),
  ALLOW_ON_DESCRIPTORS(write, STDOUT_FILENO, STDERR_FILENO),
  ALLOW_ON_DESCRIPTORS(writev, STDOUT_FILENO, STDERR_FILENO),
#ifdef __NR__llseek
  ALLOW_ON_DESCRIPTORS(_llseek, STDIN_FILENO, STDERR_FILENO),
#else
  ALLOW_ON_DESCRIPTORS(lseek, STDIN_FILENO, STDERR_FILENO),
#endif
  // Memory: the heap, large blocks mapped on their own and grown in
  // place (a 64 MiB body), given back; never executable, never a file's.
  ALLOW(brk),
#ifdef __NR_mmap2
  ALLOW_WITH_BIT_WITHOUT_BITS(mmap2, 3, MAP_ANONYMOUS, 2, PROT_EXEC),
#else
  ALLOW_WITH_BIT_WITHOUT_BITS(mmap, 3, MAP_ANONYMOUS, 2, PROT_EXEC),
#endif
  ALLOW(mremap),
  ALLOW(munmap),
  ALLOW(madvise),
  // isatty(standard output): the console probe.
  ALLOW_ON_DESCRIPTOR_IF_ARGUMENT(ioctl, STDOUT_FILENO, 1, TCGETS),
  // The system log's socket, connected before (OpenEventLog): its
  // entries are sent without an address. When the daemon went away
  // glibc closes it and makes a new one; that socket and its connect
  // fail with EPERM, so the entry reaches standard error only and the
  // run goes on. A socket of any other family traps. Where the processor
  // has send, which takes no address, glibc sends with it.
#ifdef __NR_send
  ALLOW_ON_DESCRIPTOR(send, kLogDescriptor),
#else
  ALLOW_ON_DESCRIPTOR_IF_NULL(sendto, kLogDescriptor, 4),
#endif
  ON_ARGUMENT(socket, 0, AF_UNIX, SECCOMP_RET_ERRNO | EPERM),
  REFUSE_WITH_ERROR(connect),
  ALLOW_ON_DESCRIPTORS(close, kLogDescriptor, kLogDescriptor),
  // The log entry's process id (LOG_PID).
  ALLOW(getpid),
  // A one-time initialisation (the unwinder's, at the first failure)
  // wakes its waiters when done; RefusedCall reads a word with it.
  ALLOW(futex),
  // The clock, where the vDSO does not answer; a 32-bit build's 64-bit
  // time_t asks the _time64 call first.
#ifdef __NR_clock_gettime64
  ALLOW(clock_gettime64),
#endif
  ALLOW(clock_gettime),
  ALLOW(gettimeofday),
#ifdef __NR_time
  ALLOW(time),
#endif
  // The end of the run.
  ALLOW(exit_group),
  ALLOW(exit),
  RETURN(SECCOMP_RET_TRAP),
};

// Where kFilter names the log's descriptor: a comparison with
// kLogDescriptor.
constexpr std::size_t kLogDescriptorUses = [] {
  std::size_t uses = 0;
  for (const sock_filter &statement : kFilter)
    if (BPF_CLASS(statement.code) == BPF_JMP && statement.k == kLogDescriptor) ++uses;
  return uses;
}();
constexpr std::array<std::size_t, kLogDescriptorUses> kLogDescriptorAt = [] {
  std::array<std::size_t, kLogDescriptorUses> at{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(kFilter); ++i)
    if (BPF_CLASS(kFilter[i].code) == BPF_JMP && kFilter[i].k == kLogDescriptor) at[next++] = i;
  return at;
}();
static_assert(kLogDescriptorUses == 3, "sendto's (or send's) and close's rules name the log's descriptor");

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

// Whether the 32-bit word at address holds value, read by the kernel: a
// futex wait with no time to wait answers ETIMEDOUT when it does, EAGAIN
// when it holds another value, and EFAULT (or EINVAL, unaligned) when the
// address cannot be read, where reading it here would fault. futex is
// allowed, and no other allowed call reads memory without sending it
// somewhere.
bool WordHolds(unsigned long long address, __u32 value) {
  const timespec noWait{};
  return RawSystemCall(__NR_futex, static_cast<long>(address), FUTEX_WAIT_PRIVATE, value,
                       reinterpret_cast<long>(&noWait)) == -ETIMEDOUT;
}

// Whether the refused call is abort()'s first, glibc's
// rt_sigprocmask(SIG_UNBLOCK, {SIGABRT}): the C++ runtime's terminate,
// fortify's and the stack protector's reports and malloc's checks all end
// in abort, whose signal the filter does not let the process send. The
// registers are the caller's, whatever it put there: the set is read only
// through WordHolds.
bool IsAbort(const siginfo_t *info, const void *context) {
  if (info->si_syscall != __NR_rt_sigprocmask) return false;
  const mcontext_t &registers = static_cast<const ucontext_t *>(context)->uc_mcontext;
#if defined(__x86_64__)
  const unsigned long long how = registers.gregs[REG_RDI];
  const unsigned long long set = registers.gregs[REG_RSI];
#elif defined(__aarch64__)
  const unsigned long long how = registers.regs[0];
  const unsigned long long set = registers.regs[1];
#elif defined(__arm__)
  const unsigned long long how = registers.arm_r0;
  const unsigned long long set = registers.arm_r1;
#endif
  // The kernel's signal set: 64 bits, one per signal, SIGABRT's alone; its
  // low word first on these little-endian processors.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  return how == SIG_UNBLOCK && WordHolds(set, 1U << (SIGABRT - 1)) && WordHolds(set + 4, 0);
}

// A refused call: one line on standard error, then the process ends without
// a core file and without flushing the page. Only calls the filter allows
// are made here. An abort says so and ends as one (128 + SIGABRT); any
// other call is named by its number.
void RefusedCall(int, siginfo_t *info, void *context) {
  char line[256];
  char *at = line;
  at = AppendText(at, lineName);
  const bool abort = IsAbort(info, context);
  if (abort) {
    at = AppendText(at, ": abort() called; the run ends\n");
  } else {
    at = AppendText(at, ": system call ");
    at = AppendDecimal(at, info->si_syscall);
    at = AppendText(at, " refused: the process is confined once started; the run ends\n");
  }
  if (write(STDERR_FILENO, line, static_cast<size_t>(at - line)) < 0) {
    // Nowhere left to report to.
  }
  _exit(128 + (abort ? SIGABRT : SIGSYS));
}

// The descriptor the system log's socket will take: the lowest free one,
// which a duplicate of standard output (open: the console's check passed)
// takes just before. A standard descriptor the server left closed is held
// on /dev/null first (or, where that cannot be opened, on the duplicate):
// the socket must not take its number, or reading the body would wait on
// the log for ever and the copies meant for standard error would go to it.
long LogDescriptor() {
  long free;
  while ((free = RawSystemCall(__NR_fcntl, STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)) >= 0 && free <= STDERR_FILENO) {
    RawSystemCall(__NR_close, free);
    if (RawSystemCall(__NR_openat, AT_FDCWD, reinterpret_cast<long>("/dev/null"), O_RDWR | O_CLOEXEC) != free)
      RawSystemCall(__NR_fcntl, STDOUT_FILENO, F_DUPFD_CLOEXEC, free);
  }
  if (free >= 0) RawSystemCall(__NR_close, free);
  return free;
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
  // The system log's socket is made and connected now; once confined no
  // socket can be made. Should it take another number than LogDescriptor
  // says, its entries once started end the run (EscapeAttempt/LogAsAnother).
  const long logDescriptor = LogDescriptor();
  OpenEventLog(name);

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
  sock_filter filter[std::size(kFilter)];
  std::memcpy(filter, kFilter, sizeof filter);
  for (const std::size_t at : kLogDescriptorAt) filter[at].k = static_cast<__u32>(logDescriptor);
  sock_fprog program{};
  program.len = static_cast<unsigned short>(std::size(filter));
  program.filter = filter;
  if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) {
    error = Refused("PR_SET_SECCOMP");
    return false;
  }
  return true;
}

}  // namespace platform
