/*
 * Reports the library's version as the number that cgidemo_version.h defines.
 */
#include "quenmark.h"

#include "cgidemo_version.h"

int32_t LibVersion(void) { return CGIDEMO_VERSION_NUMBER; }
