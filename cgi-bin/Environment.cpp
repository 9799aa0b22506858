/*
 * Turns 1-based positions into the platform list's 0-based index; zero, negative or past-count
 * positions give empty text.
 */
#include "Environment.h"

std::string_view EnvironmentEntries::At(long long position) const {
  if (position < 1 || static_cast<unsigned long long>(position) > entries_.Count()) return {};
  return entries_.At(static_cast<std::size_t>(position - 1));
}
