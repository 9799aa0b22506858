#include "Environment.h"

#include <cstdlib>

extern char **environ;

std::string EnvironmentVariable(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

EnvironmentEntries::EnvironmentEntries() : entries_(environ), count_(0) {
  if (entries_ != nullptr)
    while (entries_[count_] != nullptr) ++count_;
}

std::string_view EnvironmentEntries::At(long long position) const {
  if (position < 1 || static_cast<unsigned long long>(position) > count_) return {};
  return entries_[position - 1];
}
