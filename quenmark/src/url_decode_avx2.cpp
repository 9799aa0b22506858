// The decoding loop of url_blocks.h in 32-byte AVX2 blocks. Built with AVX2
// enabled and called only after platform::HasAvx2().
#include <immintrin.h>

#include "url_blocks.h"

namespace quenmark {
namespace {

struct Avx2 {
  using Block = __m256i;
  static constexpr int kWidth = 32;
  static Block Load(const char *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }
  static void Store(char *at, Block block) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), block); }
  static Block Splat(char c) { return _mm256_set1_epi8(c); }
  static Block Equal(Block a, Block b) { return _mm256_cmpeq_epi8(a, b); }
  static Block And(Block a, Block b) { return _mm256_and_si256(a, b); }
  static Block Xor(Block a, Block b) { return _mm256_xor_si256(a, b); }
  static std::uint32_t Mask(Block block) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(block)); }
};

}  // namespace

char *DecodeURLAvx2(char *out, const char *&in, const char *end) { return DecodeURLBlocks<Avx2>(out, in, end); }

}  // namespace quenmark
