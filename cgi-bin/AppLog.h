// The program's only channel for reporting failures: the system's
// application log (see platform/event_log).
#pragma once

#include <string_view>

// The one entry type used: an error.
inline constexpr int kLogTypeError = 1;

// Writes one entry; type 0 means an entry without a type (recorded at
// information priority), kLogTypeError one at error priority.
void WriteAppLog(std::string_view text, int type = 0);
