// Which block-wise text loop takes an input: the one place that decides.
// The widest loop the build has, the processor offers and the input is long
// enough for goes first; each narrower one then takes what the wider left
// (its last block or two), down to the byte loop, which ends the input.
#pragma once

#include <cstddef>

#include "cpu/block_width.h"
#include "cpu/cpu_features.h"

namespace platform {

// Whether the build has the loops of a width: platform/CMakeLists.txt, which
// builds the wider files, defines CGIDEMO_<SET>_LOOPS to match.
template <class Width>
inline constexpr bool kBuilt = true;
#if defined(CGIDEMO_SSE2_LOOPS)
template <>
inline constexpr bool kBuilt<Sse2Width> = true;
#else
template <>
inline constexpr bool kBuilt<Sse2Width> = false;
#endif
#if defined(CGIDEMO_AVX2_LOOPS)
template <>
inline constexpr bool kBuilt<Avx2Width> = true;
#else
template <>
inline constexpr bool kBuilt<Avx2Width> = false;
#endif

// Whether the processor runs the loops of a width (the build's baseline
// covers all but AVX2).
template <class Width>
bool Offered() {
  return true;
}
template <>
inline bool Offered<Avx2Width>() {
  return HasAvx2();
}

// The AVX2 loops only pay once an input fills their blocks; shorter inputs
// never ask what the processor offers.
inline constexpr std::size_t kAvx2From = 256;

enum class BlockWidth { kBytes, kSse2, kAvx2 };

// The widest loop for an input of size bytes. An input shorter than one
// SSE2 block goes straight to the byte loop, as most values of a page do.
inline BlockWidth BlockWidthFor(std::size_t size) {
  if (kBuilt<Avx2Width> && size >= kAvx2From && Offered<Avx2Width>()) return BlockWidth::kAvx2;
  return kBuilt<Sse2Width> && size >= Sse2Width::kBytes ? BlockWidth::kSse2 : BlockWidth::kBytes;
}

// Calls loop(width) for BlockWidthFor(size) and each narrower width, ending
// with ByteWidth{}. A width the build lacks is never named in a call, so its
// overloads need no definition.
template <class Loop>
void WidestFirst(std::size_t size, Loop &&loop) {
  const BlockWidth width = BlockWidthFor(size);
  if constexpr (kBuilt<Avx2Width>) {
    if (width == BlockWidth::kAvx2) loop(Avx2Width{});
  }
  if constexpr (kBuilt<Sse2Width>) {
    if (width >= BlockWidth::kSse2) loop(Sse2Width{});
  }
  loop(ByteWidth{});
}

}  // namespace platform
