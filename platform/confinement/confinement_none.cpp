// No confinement: Windows, and the sanitizer builds (see confinement.h).
#include "confinement/confinement.h"

namespace platform {

bool ConfineProcess(const char *, std::string &) { return true; }

}  // namespace platform
