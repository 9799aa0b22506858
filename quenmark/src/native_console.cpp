/*
 * Reports whether standard output is a terminal, as 1 or 0.
 */
#include "quenmark.h"
#include "standard_streams/standard_streams.h"

int16_t InNativeConsole(void) { return platform::StandardOutputIsTerminal() ? 1 : 0; }
