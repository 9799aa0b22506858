#include <gtest/gtest.h>

#include <cstddef>

#include "cpu/widest_first.h"

namespace {

using platform::BlockWidth;

// What a build with SSE2 and AVX2 loops chooses on a processor with AVX2;
// a narrower build or processor takes the next narrower width it has.
TEST(BlockWidthFor, WidestLoopTheInputIsLongEnoughFor) {
  struct Case {
    std::size_t size;
    BlockWidth widest;
  };
  const bool avx2 = platform::kBuilt<platform::Avx2Width> && platform::Offered<platform::Avx2Width>();
  for (const Case &c : {Case{0, BlockWidth::kBytes}, Case{15, BlockWidth::kBytes}, Case{16, BlockWidth::kSse2},
                        Case{255, BlockWidth::kSse2}, Case{256, BlockWidth::kAvx2},
                        Case{1 << 20, BlockWidth::kAvx2}}) {
    BlockWidth expected = c.widest;
    if (expected == BlockWidth::kAvx2 && !avx2) expected = BlockWidth::kSse2;
    if (expected == BlockWidth::kSse2 && !platform::kBuilt<platform::Sse2Width>) expected = BlockWidth::kBytes;
    EXPECT_EQ(platform::BlockWidthFor(c.size), expected) << c.size << " bytes";
  }
}

}  // namespace
