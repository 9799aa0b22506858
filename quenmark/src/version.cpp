#include "quenmark.h"

// Version 1.52 of the library.
int32_t LibVersion(void) { return 152; }
