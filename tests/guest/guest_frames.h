/* What guest_run.c and guest_agent.c share: the frames they speak (one byte
 * of type, four of length, big-endian, then the bytes; see guest_agent.c)
 * and writing a whole buffer. Included by both, each a program of one file. */
#ifndef CGIDEMO_GUEST_FRAMES_H
#define CGIDEMO_GUEST_FRAMES_H

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <unistd.h>

enum { FRAME_HEAD = 5 };

static void put_frame_head(unsigned char *head, char type, uint32_t size) {
  head[0] = (unsigned char)type;
  head[1] = (unsigned char)(size >> 24);
  head[2] = (unsigned char)(size >> 16);
  head[3] = (unsigned char)(size >> 8);
  head[4] = (unsigned char)size;
}

static uint32_t big_endian32(const unsigned char *bytes) {
  return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | bytes[3];
}

/* Writes all of data; 0 when the descriptor fails first. */
static int write_all(int fd, const void *data, size_t size) {
  const char *p = data;
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    p += n;
    size -= (size_t)n;
  }
  return 1;
}

#endif
