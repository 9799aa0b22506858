/* feed FILE PROGRAM [ARG...]: runs PROGRAM with FILE as its standard input,
 * as a web server hands a CGI program the request body. hyperfine gives the
 * programs it times no input of their own; this sits in front of each timed
 * program alike, and its own cost is measured (feed FILE /bin/true against
 * /bin/true) and taken out of the ratios. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 3) {
    fputs("usage: feed FILE PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) {
    perror(argv[1]);
    return 2;
  }
  if (fd != STDIN_FILENO) close(fd);
  execv(argv[2], argv + 2);
  perror(argv[2]);
  return 127;
}
