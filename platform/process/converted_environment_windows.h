// The environment as the Windows layer hands it on: each entry converted
// from UTF-16 to the system code page, and a list of pointers to them in the
// form of the C runtime's environ.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ConvertedEnvironment {
  std::vector<std::string> text;
  std::vector<const char *> pointers;
};

}  // namespace platform
