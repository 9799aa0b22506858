// Bytes held in the processor's vector registers, 16 at a time with SSE2 and
// 32 with AVX2: the operations the block-wise text loops of the program and
// the library share. Each set exists only where the compiler may use it, and
// in an unnamed namespace: every file gets a private copy compiled for its
// own instruction set, so no copy built for AVX2 ever serves code that runs
// without it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace platform {
namespace {

#if defined(__SSE2__)
struct Sse2Bytes {
  using Block = __m128i;
  static constexpr int kWidth = 16;
  static Block Load(const char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }
  static void Store(char *at, Block block) { _mm_storeu_si128(reinterpret_cast<__m128i *>(at), block); }
  static Block Zero() { return _mm_setzero_si128(); }
  static Block Splat(char c) { return _mm_set1_epi8(c); }
  static Block Add(Block a, Block b) { return _mm_add_epi8(a, b); }
  static Block Equal(Block a, Block b) { return _mm_cmpeq_epi8(a, b); }
  static Block And(Block a, Block b) { return _mm_and_si128(a, b); }
  static Block Xor(Block a, Block b) { return _mm_xor_si128(a, b); }
  static std::uint32_t Mask(Block block) { return static_cast<std::uint32_t>(_mm_movemask_epi8(block)); }
  // The sum of the block's bytes.
  static std::size_t Sum(Block counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
};
#endif

#if defined(__AVX2__)
struct Avx2Bytes {
  using Block = __m256i;
  static constexpr int kWidth = 32;
  static Block Load(const char *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }
  static void Store(char *at, Block block) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), block); }
  static Block Zero() { return _mm256_setzero_si256(); }
  static Block Splat(char c) { return _mm256_set1_epi8(c); }
  static Block Add(Block a, Block b) { return _mm256_add_epi8(a, b); }
  static Block Equal(Block a, Block b) { return _mm256_cmpeq_epi8(a, b); }
  static Block And(Block a, Block b) { return _mm256_and_si256(a, b); }
  static Block Xor(Block a, Block b) { return _mm256_xor_si256(a, b); }
  static std::uint32_t Mask(Block block) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(block)); }
  // The sum of the block's bytes.
  static std::size_t Sum(Block counts) {
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
           static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
           static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
           static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
  }
};
#endif

}  // namespace
}  // namespace platform
