// The process environment, read by name and by position.
#pragma once

#include <string>
#include <string_view>

#include "process/process.h"

// The value of the named variable; empty text when it is not set.
using platform::EnvironmentVariable;

// The environment's entries in its own order, each NAME=value, read by
// position in constant time.
class EnvironmentEntries {
 public:
  // Entry number position, counting from 1; empty text past the last.
  std::string_view At(long long position) const;

 private:
  platform::EnvironmentEntries entries_;
};
