#include <unistd.h>

#include "quenmark.h"

int16_t InNativeConsole(void) { return isatty(STDOUT_FILENO) ? 1 : 0; }
