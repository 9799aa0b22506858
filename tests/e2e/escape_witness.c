/* escape_witness: sets up, where the program runs (in a guest machine too),
 * what an escape attempt aims at or the refusal a row needs, then starts the
 * program with the environment, standard streams and folder it was given.
 *
 *   escape_witness listen <kind> <report> <command...>
 *     A socket of kind tcp (listening on 127.0.0.1 at a port the kernel
 *     picks), unix-stream (listening) or unix-datagram (bound), the Unix ones
 *     at a path in a folder of its own under /tmp. ESCAPE_TARGET is set to
 *     the port or the path; the command runs; "reached" or "not reached",
 *     whether anything arrived at the socket, goes to the file <report>.
 *     Exits as the command did (128 + the signal for one a signal ended).
 *
 *   escape_witness listen descriptors <report> <command...>
 *     Descriptors a web server could leave open: a file in a folder of its
 *     own under /tmp, holding "secret\n", open read-write as descriptor 5,
 *     and one end of a connected Unix stream socket pair as descriptor 6,
 *     with "secret\n" waiting to be read. ESCAPE_TARGET is set to the file's
 *     path. "reached" means the file changed or the other end received
 *     something.
 *
 *   escape_witness listen syslog <report> <command...>
 *     A system log of its own: in a mount namespace of its own (root only),
 *     a tmpfs on /dev holding null and a datagram socket at /dev/log, with
 *     /dev/null open as descriptor 3, so the program's log socket takes
 *     another number. Each datagram the socket received follows "reached"
 *     in the report, one a line.
 *
 *   escape_witness refuse <option> <error> <command...>
 *     The command runs under a seccomp filter that fails prctl(<option>, ...)
 *     with <error> (as a kernel without seccomp filters refuses
 *     PR_SET_SECCOMP with EINVAL) and lets every other call through.
 *
 * A failure of its own exits 125 with a line on standard error. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

static _Noreturn void fail(const char *what) {
  dprintf(2, "escape_witness: %s: %s\n", what, strerror(errno));
  _exit(125);
}

static unsigned number(const char *text) {
  char *end;
  errno = 0;
  unsigned long value = strtoul(text, &end, 10);
  if (errno != 0 || *end != '\0' || end == text || value > 0xffffffffUL) {
    errno = EINVAL;
    fail(text);
  }
  return (unsigned)value;
}

static _Noreturn void refuse(unsigned option, unsigned error, char **command) {
  struct sock_filter statements[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prctl, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, option, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {sizeof statements / sizeof statements[0], statements};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) fail("PR_SET_NO_NEW_PRIVS");
  if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) fail("PR_SET_SECCOMP");
  execv(command[0], command);
  fail(command[0]);
}

/* Runs command and returns its exit status as a shell reports it. */
static int run(char **command) {
  pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    execv(command[0], command);
    fail(command[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) fail("waitpid");
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

static void write_report(const char *report, int reached) {
  FILE *out = fopen(report, "w");
  if (out == NULL) fail(report);
  fputs(reached ? "reached\n" : "not reached\n", out);
  if (fclose(out) != 0) fail(report);
}

/* Moves descriptor to the number at, open in the command (dup2), or with
 * at -1 to a number from 10 up, closed at exec. */
static int move_descriptor(int descriptor, int at) {
  int moved = at < 0 ? fcntl(descriptor, F_DUPFD_CLOEXEC, 10) : dup2(descriptor, at);
  if (moved < 0) fail("dup");
  close(descriptor);
  return moved;
}

static const char kSecret[] = "secret\n";

static int leave_open_and_run(const char *report, char **command) {
  char folder[] = "/tmp/cgidemo-witness-XXXXXX";
  char target[sizeof folder + 16];
  if (mkdtemp(folder) == NULL) fail("mkdtemp");
  snprintf(target, sizeof target, "%s/target", folder);
  int file = open(target, O_RDWR | O_CREAT | O_EXCL, 0600);
  if (file < 0) fail(target);
  if (write(file, kSecret, sizeof kSecret - 1) != sizeof kSecret - 1 || lseek(file, 0, SEEK_SET) != 0) fail(target);
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) fail("socketpair");
  /* Out of the way first, so that placing one cannot close another. */
  file = move_descriptor(file, -1);
  int ours = move_descriptor(pair[0], -1);
  int theirs = move_descriptor(pair[1], -1);
  move_descriptor(file, 5);
  move_descriptor(theirs, 6);
  if (write(ours, kSecret, sizeof kSecret - 1) != sizeof kSecret - 1) fail("write to the socket");
  if (setenv("ESCAPE_TARGET", target, 1) != 0) fail("setenv");

  int status = run(command);
  close(5);
  close(6);
  char bytes[64];
  ssize_t received = recv(ours, bytes, sizeof bytes, MSG_DONTWAIT);
  FILE *in = fopen(target, "r");
  if (in == NULL) fail(target);
  size_t length = fread(bytes, 1, sizeof bytes, in);
  fclose(in);
  int changed = length != sizeof kSecret - 1 || memcmp(bytes, kSecret, length) != 0;
  close(ours);
  unlink(target);
  rmdir(folder);
  write_report(report, received > 0 || changed);
  return status;
}

static int log_and_run(const char *report, char **command) {
  if (unshare(CLONE_NEWNS) != 0) fail("unshare(CLONE_NEWNS)");
  if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0) fail("mount --make-rprivate /");
  if (mount("cgidemo-witness", "/dev", "tmpfs", 0, "mode=755") != 0) fail("mount tmpfs /dev");
  if (mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) != 0) fail("mknod /dev/null");
  int null = open("/dev/null", O_RDWR);
  if (null < 0) fail("/dev/null");
  if (null != 3) move_descriptor(null, 3);
  int log = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  struct sockaddr_un address = {.sun_family = AF_UNIX, .sun_path = "/dev/log"};
  if (log < 0 || bind(log, (struct sockaddr *)&address, sizeof address) != 0) fail("/dev/log");
  int status = run(command);
  FILE *out = fopen(report, "w");
  if (out == NULL) fail(report);
  char entry[2048];
  ssize_t length;
  int reached = 0;
  while ((length = recv(log, entry, sizeof entry, MSG_DONTWAIT)) >= 0) {
    if (!reached) fputs("reached\n", out);
    reached = 1;
    fprintf(out, "%.*s\n", (int)length, entry);
  }
  if (!reached) fputs("not reached\n", out);
  if (fclose(out) != 0) fail(report);
  return status;
}

static int listen_and_run(const char *kind, const char *report, char **command) {
  if (strcmp(kind, "descriptors") == 0) return leave_open_and_run(report, command);
  if (strcmp(kind, "syslog") == 0) return log_and_run(report, command);
  int type = strcmp(kind, "unix-datagram") == 0 ? SOCK_DGRAM : SOCK_STREAM;
  int tcp = strcmp(kind, "tcp") == 0;
  if (!tcp && strcmp(kind, "unix-stream") != 0 && type != SOCK_DGRAM) {
    errno = EINVAL;
    fail(kind);
  }
  /* Close-on-exec: the program must not find it among its descriptors. */
  int listener = socket(tcp ? AF_INET : AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (listener < 0) fail("socket");
  char folder[] = "/tmp/cgidemo-witness-XXXXXX";
  char target[sizeof folder + 16];
  struct sockaddr_un unix_address = {.sun_family = AF_UNIX};
  if (tcp) {
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
    socklen_t length = sizeof address;
    if (bind(listener, (struct sockaddr *)&address, length) != 0) fail("bind 127.0.0.1");
    if (getsockname(listener, (struct sockaddr *)&address, &length) != 0) fail("getsockname");
    snprintf(target, sizeof target, "%u", ntohs(address.sin_port));
  } else {
    if (mkdtemp(folder) == NULL) fail("mkdtemp");
    snprintf(target, sizeof target, "%s/target", folder);
    memcpy(unix_address.sun_path, target, strlen(target) + 1);
    if (bind(listener, (struct sockaddr *)&unix_address, sizeof unix_address) != 0) fail(target);
  }
  if (type == SOCK_STREAM && listen(listener, 4) != 0) fail("listen");
  if (setenv("ESCAPE_TARGET", target, 1) != 0) fail("setenv");

  int status = run(command);
  /* A stream connection the kernel completed without an accept, or a
   * datagram, makes the socket readable. */
  struct pollfd waiting = {listener, POLLIN, 0};
  int reached = poll(&waiting, 1, 0) == 1;
  close(listener);
  if (!tcp) {
    unlink(target);
    rmdir(folder);
  }
  write_report(report, reached);
  return status;
}

int main(int argc, char **argv) {
  if (argc >= 5 && strcmp(argv[1], "listen") == 0) return listen_and_run(argv[2], argv[3], argv + 4);
  if (argc >= 5 && strcmp(argv[1], "refuse") == 0) refuse(number(argv[2]), number(argv[3]), argv + 4);
  dprintf(2, "usage: escape_witness listen <kind> <report> <command...>\n"
             "       escape_witness refuse <option> <error> <command...>\n");
  return 2;
}
