// The widths of the block-wise text loops, as types: each loop of a job is
// an overload taking one of these, defined in a file of its own that is
// built for that width's instruction set. Types only, no code, so a file
// built for a wider set can include this without compiling anything for it.
#pragma once

#include <cstddef>

namespace platform {

// Byte by byte, through a table: every build has it.
struct ByteWidth {
  static constexpr std::size_t kBytes = 1;
};

// 16-byte SSE2 blocks: the baseline of x86-64.
struct Sse2Width {
  static constexpr std::size_t kBytes = 16;
};

// 32-byte AVX2 blocks: only where the processor has AVX2.
struct Avx2Width {
  static constexpr std::size_t kBytes = 32;
};

}  // namespace platform
