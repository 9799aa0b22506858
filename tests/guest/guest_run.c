/* guest_run [--state <folder>] [--timeout <seconds>] <command...>: runs one
 * command in the guest that guest.sh started, as if here: with this
 * process's environment exactly (the same entries in the same order), in the
 * same working folder (the build folder is shared into the guest at its own
 * path), its standard input forwarded, its standard output and error kept
 * apart, and its exit status (128 + the signal for a command a signal ended).
 * A standard
 * descriptor closed here is closed for the command too, and one beyond them
 * open for writing on a file is opened on that path there. The guest's
 * agent (guest_agent.c) listens on the port guest.sh wrote into the state
 * folder; the frames are described there. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "guest_frames.h"

#ifndef GUEST_STATE
#define GUEST_STATE ""
#endif

extern char **environ;

static _Noreturn void fail(const char *message, const char *detail) {
  dprintf(2, "guest_run: %s%s%s\n", message, detail ? ": " : "", detail ? detail : "");
  _exit(125);
}

/* A request in one buffer, sent at once. */
static char *request;
static size_t request_size, request_room;

static void add_frame(char type, const char *data, size_t size) {
  if (request_size + size + 5 > request_room) {
    request_room = (request_size + size + 5) * 2;
    request = realloc(request, request_room);
    if (request == NULL) fail("out of memory", NULL);
  }
  put_frame_head((unsigned char *)request + request_size, type, (uint32_t)size);
  memcpy(request + request_size + FRAME_HEAD, data, size);
  request_size += size + FRAME_HEAD;
}

static int conn;

/* Standard input into 'I' frames, then 'i'. */
static void *send_input(void *unused) {
  (void)unused;
  static unsigned char buffer[FRAME_HEAD + (1 << 18)];
  for (;;) {
    ssize_t n = read(0, buffer + FRAME_HEAD, sizeof buffer - FRAME_HEAD);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put_frame_head(buffer, 'I', (uint32_t)n);
    if (!write_all(conn, buffer, (size_t)n + FRAME_HEAD)) return NULL;
  }
  unsigned char end[FRAME_HEAD];
  put_frame_head(end, 'i', 0);
  write_all(conn, end, FRAME_HEAD);
  return NULL;
}

static int timeout_ms = 600000;

/* Exactly size bytes of the answer, or the end of the run. */
static void read_answer(void *data, size_t size) {
  char *p = data;
  while (size > 0) {
    struct pollfd ready = {conn, POLLIN, 0};
    int polled = poll(&ready, 1, timeout_ms);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) fail("no answer from the guest in time (--timeout)", NULL);
    ssize_t n = read(conn, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("the guest's agent closed the connection before the command ended", NULL);
    p += n;
    size -= (size_t)n;
  }
}

int main(int argc, char **argv) {
  const char *state = GUEST_STATE;
  int first = 1;
  for (; first + 1 < argc && strncmp(argv[first], "--", 2) == 0; first += 2) {
    if (strcmp(argv[first], "--state") == 0) state = argv[first + 1];
    else if (strcmp(argv[first], "--timeout") == 0) timeout_ms = atoi(argv[first + 1]) * 1000;
    else fail("unknown option", argv[first]);
  }
  if (first >= argc || !*state) fail("usage: guest_run [--state <folder>] [--timeout <seconds>] <command...>", NULL);
  signal(SIGPIPE, SIG_IGN);
  /* A closed standard descriptor stays closed for the command; here it is
   * held on /dev/null, so the connection does not take its number. */
  char closed[4] = "";
  size_t closed_count = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      closed[closed_count++] = (char)('0' + fd);
      if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) fail("cannot hold a closed descriptor", NULL);
    }
  }

  char path[4096];
  snprintf(path, sizeof path, "%s/port", state);
  FILE *port_file = fopen(path, "r");
  int port = 0;
  if (port_file == NULL || fscanf(port_file, "%d", &port) != 1)
    fail("the guest is not running (tests/guest/guest.sh start starts it); no port in", path);
  fclose(port_file);

  for (int i = first; i < argc; ++i) add_frame('A', argv[i], strlen(argv[i]));
  for (char **e = environ; *e; ++e) add_frame('E', *e, strlen(*e));
  char *cwd = getcwd(NULL, 0);
  if (cwd == NULL) fail("no working folder", strerror(errno));
  add_frame('C', cwd, strlen(cwd));
  if (closed_count) add_frame('N', closed, closed_count);
  /* A descriptor beyond the standard ones that is open on a file, in a
   * folder the guest sees at the same path (the build tree), is opened there
   * at the same number, as the command would find it here. */
  for (int fd = 3; fd < 1024; ++fd) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0 || target[0] != '/' || (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) continue;
    target[length] = 0;
    char frame[4200];
    int size = snprintf(frame, sizeof frame, "%d:%s", fd, target);
    if (size > 0 && (size_t)size < sizeof frame && strncmp(target, "/dev/", 5) != 0 &&
        strncmp(target, "/proc/", 6) != 0)
      add_frame('F', frame, (size_t)size);
  }
  add_frame('G', "", 0);

  conn = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons((uint16_t)port)};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (conn < 0 || connect(conn, (struct sockaddr *)&address, sizeof address) != 0)
    fail("cannot reach the guest's agent", strerror(errno));
  int one = 1;
  setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (!write_all(conn, request, request_size)) fail("the guest's agent did not take the command", strerror(errno));

  pthread_t input;
  pthread_create(&input, NULL, send_input, NULL);
  static char buffer[1 << 16];
  for (;;) {
    unsigned char head[FRAME_HEAD];
    read_answer(head, FRAME_HEAD);
    uint32_t size = big_endian32(head + 1);
    if (head[0] == 'X') {
      unsigned char code[4];
      if (size != 4) fail("a malformed exit status from the guest", NULL);
      read_answer(code, 4);
      _exit((int)big_endian32(code));
    }
    int fd = head[0] == 'O' ? 1 : 2;
    while (size > 0) {
      size_t part = size < sizeof buffer ? size : sizeof buffer;
      read_answer(buffer, part);
      if (!write_all(fd, buffer, part)) _exit(141);
      size -= (uint32_t)part;
    }
  }
}
