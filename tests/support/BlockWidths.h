// The widths of the block-wise text loops, for tables that run each width's
// loops directly (GoogleTest typed tests), and their names in the results.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "cpu/block_width.h"

using BlockWidths = testing::Types<platform::ByteWidth, platform::Sse2Width, platform::Avx2Width>;

struct BlockWidthName {
  template <class Width>
  static std::string GetName(int) {
    if (std::is_same_v<Width, platform::Avx2Width>) return "Avx2";
    return std::is_same_v<Width, platform::Sse2Width> ? "Sse2" : "Bytes";
  }
};
