/* guest_agent <port>: the guest's first process (see image.sh's init); runs
 * the commands guest_run sends, one connection each, side by side.
 *
 * Every message is a frame: one byte of type, four of length (big-endian),
 * then the bytes. The client sends the command's words ('A'), environment
 * entries in order ('E'), working folder ('C'), which of its standard descriptors
 * are closed ('N', the digits 0, 1 or 2), files to open for writing at a
 * descriptor number ('F', "<number>:<path>", any number), then 'G'; then its standard input
 * ('I', any number) and its end ('i'). The agent answers with standard output
 * ('O') and standard error ('R') as they come, and last the exit status
 * ('X', four bytes: the code, or 128 + the signal). A client that goes away
 * ends its command. Built static by the guest architecture's C compiler
 * (CMakeLists.txt), so the guest needs no compiler. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "guest_frames.h"

extern char **environ;

/* Reads exactly size bytes; 0 at the end of the connection. */
static int read_all(int fd, void *data, size_t size) {
  char *p = data;
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    p += n;
    size -= (size_t)n;
  }
  return 1;
}

/* A client that has gone away ends the process serving it. */
static void send_frame(int fd, char type, const void *data, uint32_t size) {
  unsigned char head[FRAME_HEAD];
  put_frame_head(head, type, size);
  if (!write_all(fd, head, FRAME_HEAD) || !write_all(fd, data, size)) _exit(1);
}

/* One frame into a fresh buffer (NUL-terminated); 0 at the end. */
static int read_frame(int fd, char *type, char **data, uint32_t *size) {
  unsigned char head[FRAME_HEAD];
  if (!read_all(fd, head, FRAME_HEAD)) return 0;
  *type = (char)head[0];
  *size = big_endian32(head + 1);
  *data = malloc(*size + 1);
  if (*data == NULL || !read_all(fd, *data, *size)) return 0;
  (*data)[*size] = 0;
  return 1;
}

static void push(char ***list, size_t *count, char *item) {
  *list = realloc(*list, (*count + 2) * sizeof **list);
  if (*list == NULL) _exit(1);
  (*list)[(*count)++] = item;
  (*list)[*count] = NULL;
}

/* Standard input from the connection into the command, until its end; what
 * the command no longer reads is read and dropped. A connection that ends
 * first ends the command's process group. */
static void pump_input(int conn, int input, pid_t child) {
  int open = 1;
  for (;;) {
    char type, *data;
    uint32_t size;
    if (!read_frame(conn, &type, &data, &size)) {
      kill(-child, SIGKILL);
      _exit(0);
    }
    if (type == 'i') _exit(0);
    if (type == 'I' && open) {
      const char *p = data;
      while (size > 0) {
        ssize_t n = write(input, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { open = 0; close(input); break; }
        p += n;
        size -= (uint32_t)n;
      }
    }
    free(data);
  }
}

static void serve(int conn) {
  char **argv = NULL, **envp = NULL, **files = NULL, *cwd = NULL, *closed = "";
  size_t argc = 0, envc = 0, filec = 0;
  int one = 1;
  setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  for (;;) {
    char type, *data;
    uint32_t size;
    if (!read_frame(conn, &type, &data, &size)) _exit(1);
    if (type == 'G') break;
    if (type == 'A') push(&argv, &argc, data);
    else if (type == 'E') push(&envp, &envc, data);
    else if (type == 'C') cwd = data;
    else if (type == 'N') closed = data;
    else if (type == 'F') push(&files, &filec, data);
  }
  if (argc == 0) _exit(1);
  if (envp == NULL) push(&envp, &envc, NULL), envc = 0;

  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) _exit(1);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    for (const char *c = closed; *c; ++c)
      if (*c >= '0' && *c <= '2') close(*c - '0');
    for (size_t i = 0; i < filec; ++i) {
      char *path = strchr(files[i], ':');
      if (path == NULL) continue;
      /* A file the guest does not see (not on a share) stays closed. */
      int fd = open(path + 1, O_WRONLY | O_APPEND);
      int wanted = atoi(files[i]);
      if (fd >= 0 && fd != wanted) {
        dup2(fd, wanted);
        close(fd);
      }
    }
    if (cwd != NULL && chdir(cwd) != 0) {
      dprintf(2, "guest_agent: no folder %s in the guest: %s\n", cwd, strerror(errno));
      _exit(127);
    }
    environ = envp;
    execvp(argv[0], argv);
    dprintf(2, "guest_agent: cannot run %s: %s\n", argv[0], strerror(errno));
    _exit(errno == ENOENT ? 127 : 126);
  }
  pid_t pump = fork();
  if (pump == 0) {
    close(in[0]);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    pump_input(conn, in[1], child);
  }
  close(in[0]);
  close(in[1]);
  close(out[1]);
  close(err[1]);

  struct pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {conn, POLLRDHUP, 0}};
  int streams = 2;
  static char buffer[1 << 16];
  while (streams > 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents & (POLLRDHUP | POLLHUP | POLLERR)) {
      kill(-child, SIGKILL);
      fds[2].fd = -1;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --streams;
        continue;
      }
      send_frame(conn, i == 0 ? 'O' : 'R', buffer, (uint32_t)n);
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  uint32_t code = WIFSIGNALED(status) ? 128 + (uint32_t)WTERMSIG(status) : (uint32_t)WEXITSTATUS(status);
  unsigned char word[4] = {code >> 24, code >> 16, code >> 8, code};
  send_frame(conn, 'X', word, 4);
  shutdown(conn, SHUT_WR);
  while (waitpid(pump, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(0);
}

/* As the first process, also the parent of every orphan: reaps them. */
static void reap(int signal_number) {
  (void)signal_number;
  int saved = errno;
  while (waitpid(-1, NULL, WNOHANG) > 0) {
  }
  errno = saved;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: guest_agent <port>\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  struct sigaction reaping = {.sa_handler = reap, .sa_flags = SA_RESTART | SA_NOCLDSTOP};
  sigaction(SIGCHLD, &reaping, NULL);
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons((uint16_t)atoi(argv[1]))};
  if (listener < 0 || bind(listener, (struct sockaddr *)&address, sizeof address) != 0 || listen(listener, 64) != 0) {
    perror("guest_agent");
    return 1;
  }
  fprintf(stderr, "guest_agent: listening on port %s\n", argv[1]);
  for (;;) {
    int conn = accept(listener, NULL, NULL);
    if (conn < 0) continue;
    pid_t handler = fork();
    if (handler == 0) {
      signal(SIGCHLD, SIG_DFL);
      close(listener);
      serve(conn);
    }
    close(conn);
  }
}
