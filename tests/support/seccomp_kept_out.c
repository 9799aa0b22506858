/* seccomp_kept_out COMMAND [ARGUMENTS...]: runs the command with the kernel
 * answering every seccomp filter it or its children hand over
 * (prctl(PR_SET_SECCOMP), seccomp()) with success, installing nothing.
 *
 * valgrind runs a program's system calls itself, among calls of its own
 * (its code cache, its signal handling): a filter the program installs
 * would stop valgrind at its next call. Put in front of valgrind (the test
 * runner's memcheck runs, the benchmark's callgrind) it lets the program
 * take every step of its confinement, counted and checked as in a real
 * run, while valgrind goes on. The program's own bytes do not change. */
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: seccomp_kept_out COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  struct sock_filter statements[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_seccomp, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prctl, 0, 2),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, PR_SET_SECCOMP, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      /* An error number of 0: the call returns 0 without being made. */
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),
  };
  struct sock_fprog program = {sizeof statements / sizeof statements[0], statements};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) {
    fprintf(stderr, "seccomp_kept_out: cannot install its filter: %s\n", strerror(errno));
    return 126;
  }
  execvp(argv[1], argv + 1);
  fprintf(stderr, "seccomp_kept_out: cannot start %s: %s\n", argv[1], strerror(errno));
  return 127;
}
