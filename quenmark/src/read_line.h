// How ReadLn's room grows while the request body arrives.
#pragma once

#include <cstdint>

namespace quenmark {

// The room after capacity bytes (fewer than wanted) have been filled: twice
// as much, but never more than wanted. Compared before it is doubled, so
// the doubling cannot wrap, whatever wanted is.
constexpr std::uint32_t GrownCapacity(std::uint32_t capacity, std::uint32_t wanted) {
  return capacity > wanted / 2 ? wanted : capacity * 2;
}

}  // namespace quenmark
