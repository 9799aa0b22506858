// The widths of the block-wise text loops this build has (those of x86
// processors are not built for ARM), for tables that run each width's loops
// directly (GoogleTest typed tests), and their names in the results.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "cpu/block_width.h"
#include "cpu/widest_first.h"

using BlockWidths = std::conditional_t<
    platform::kBuilt<platform::Avx2Width>,
    testing::Types<platform::ByteWidth, platform::Sse2Width, platform::Avx2Width>,
    std::conditional_t<platform::kBuilt<platform::Sse2Width>, testing::Types<platform::ByteWidth, platform::Sse2Width>,
                       testing::Types<platform::ByteWidth>>>;

struct BlockWidthName {
  template <class Width>
  static std::string GetName(int) {
    if (std::is_same_v<Width, platform::Avx2Width>) return "Avx2";
    return std::is_same_v<Width, platform::Sse2Width> ? "Sse2" : "Bytes";
  }
};
