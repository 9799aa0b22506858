/* Keeps a Wine session up while the tests run: as long as one Windows
 * process lives, Wine's services (its event log among them) keep running
 * instead of starting again, with their messages, in the middle of a test.
 * Ends by itself after the given number of seconds, should no one stop it. */
#include <windows.h>

#include <stdlib.h>

int main(int argc, char **argv) {
  const long seconds = argc > 1 ? atol(argv[1]) : 1800;
  Sleep((DWORD)seconds * 1000);
  return 0;
}
