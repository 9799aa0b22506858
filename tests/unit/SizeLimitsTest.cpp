// The library's size computations at the limits of what a result can hold: a
// counted string's 32-bit count, size_t of either width, the output buffer.
// Inputs that large would take gigabytes, so the computations are called
// with boundary values directly, in the width a 32-bit build's size_t has as
// well as in the width this build's has.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "automation/counted_block.h"
#include "automation/counted_string_make.h"
#include "cgi_args.h"
#include "console.h"
#include "counted_result.h"
#include "read_line.h"
#include "url_codec.h"

namespace {

// The encoded size of size bytes, escaped of them %XX, against the largest
// value of the size type: exactly the largest fits; one past it, which a sum
// would wrap to a small number, does not.
template <class Size>
class EncodedSizeAtTheLimit : public testing::Test {};

using SizeTypes = testing::Types<std::uint32_t, std::size_t>;
TYPED_TEST_SUITE(EncodedSizeAtTheLimit, SizeTypes);

TYPED_TEST(EncodedSizeAtTheLimit, FitsUpToTheLargestSizeAndNoFurther) {
  using Size = TypeParam;
  constexpr Size kMax = std::numeric_limits<Size>::max();
  struct Case {
    Size size, escaped;
    bool fits;
    Size length;
  };
  for (const Case &c : {Case{0, 0, true, 0}, Case{10, 3, true, 16}, Case{kMax / 3, kMax / 3, true, kMax},
                        Case{kMax / 3 + 1, kMax / 3 + 1, false, 0}, Case{kMax / 3 + 1, 0, true, kMax / 3 + 1},
                        Case{kMax, 0, true, kMax}, Case{kMax, 1, false, 0}, Case{kMax - 1, 1, false, 0},
                        Case{kMax - 2, 1, true, kMax}, Case{kMax / 2 + 1, kMax / 4 + 1, false, 0},
                        Case{kMax / 2 + 1, kMax / 4, true, kMax - 1}}) {
    Size length = 0;
    EXPECT_EQ(quenmark::EncodedSize(c.size, c.escaped, kMax, length), c.fits) << c.size << " " << c.escaped;
    if (c.fits) {
      EXPECT_EQ(length, c.length) << c.size << " " << c.escaped;
    }
  }
}

// The limit the entries pass, a counted string's count, on a 64-bit build:
// sizes past 32 bits do not fit.
TEST(EncodedSizeAtTheLimit, FitsACountedStringOn64BitBuilds) {
  constexpr std::uint64_t kMost = quenmark::kMostCountedBytes;
  struct Case {
    std::uint64_t size, escaped;
    bool fits;
  };
  for (const Case &c : {Case{kMost, 0, true}, Case{kMost + 1, 0, false}, Case{kMost / 3, kMost / 3, true},
                        Case{kMost / 3 + 1, kMost / 3 + 1, false}, Case{kMost - 1, 1, false},
                        Case{std::uint64_t{1} << 40, 0, false}}) {
    std::uint64_t length = 0;
    EXPECT_EQ(quenmark::EncodedSize(c.size, c.escaped, kMost, length), c.fits) << c.size << " " << c.escaped;
  }
}

// The encoded length of a text, which counts its escaped bytes, against a
// small limit.
TEST(EncodedURLLength, IsRefusedPastTheLimit) {
  struct Case {
    std::string text;
    std::size_t most;
    bool fits;
    std::size_t length;
  };
  for (const Case &c : {Case{"", 0, true, 0}, Case{"a b&~", 7, true, 7}, Case{"a b&~", 6, false, 0},
                        Case{"%%%", 9, true, 9}, Case{"%%%", 8, false, 0}, Case{"abc", 2, false, 0}}) {
    std::size_t length = 0;
    EXPECT_EQ(quenmark::EncodedURLLength(c.text, c.most, length), c.fits) << c.text << " within " << c.most;
    if (c.fits) {
      EXPECT_EQ(length, c.length) << c.text;
    }
  }
}

TEST(CountedString, HoldsUpTo32BitsOfBytes) {
  EXPECT_TRUE(quenmark::FitsCountedString(std::uint64_t{UINT32_MAX}));
  EXPECT_FALSE(quenmark::FitsCountedString(std::uint64_t{UINT32_MAX} + 1));
  EXPECT_TRUE(quenmark::FitsCountedString(std::uint32_t{UINT32_MAX}));
  EXPECT_TRUE(quenmark::FitsCountedString(std::size_t{0}));
}

// A counted string's block on the heap, its count, bytes and NUL, sized in
// size_t: every length fits where size_t has 64 bits; where it has 32
// (armhf), the last five a count holds do not, and are refused. The row
// with this build's own SIZE_MAX is the one its allocations take.
TEST(CountedString, BlockFitsSizeTOfEitherWidth) {
  struct Case {
    uint32_t length;
    uint64_t most;
    bool fits;
  };
  constexpr bool k64BitSize = SIZE_MAX > UINT32_MAX;
  for (const Case &c : {Case{UINT32_MAX, UINT64_MAX, true}, Case{UINT32_MAX, SIZE_MAX, k64BitSize}, Case{0, UINT32_MAX, true},
                        Case{UINT32_MAX - 5, UINT32_MAX, true}, Case{UINT32_MAX - 4, UINT32_MAX, false},
                        Case{UINT32_MAX, UINT32_MAX, false}}) {
    EXPECT_EQ(CountedBlockFits(c.length, c.most), c.fits) << c.length << " within " << c.most;
  }
}

// Where size_t has 32 bits, a string whose block would wrap it is refused
// before anything is allocated (a wrapped size would have given a block of a
// few bytes for gigabytes of text). Where it has 64, such strings are only
// as large as memory allows, which no test tries: the row is not built.
#if SIZE_MAX <= UINT32_MAX
TEST(CountedString, ALengthWhoseBlockWrapsSizeTIsRefused) {
  for (const uint32_t length : {UINT32_MAX - 4, UINT32_MAX - 1, UINT32_MAX}) {
    EXPECT_EQ(CountedStringResize(nullptr, length), nullptr) << length;
    EXPECT_EQ(CountedStringAlloc(nullptr, length), nullptr) << length;
  }
}
#endif

// A text one byte longer than a counted string holds is refused before any
// of it is read: 4 GiB + 1 of address space, readable but never touched, so
// it takes no memory. (A cast count would copy the one byte left.)
TEST(CountedString, ResultPast32BitsIsRefused) {
  constexpr std::size_t kSize = std::size_t{UINT32_MAX} + 2;
  void *region = mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  const char *bytes = static_cast<const char *>(region);
  CountedString text = quenmark::ToCountedString(std::string_view(bytes, kSize - 1));
  EXPECT_EQ(text, nullptr);
  CountedStringFree(text);
  munmap(region, kSize);
}

// A query's entries and their number against a small limit: a longer query
// is walked, a shorter one needs no walk.
TEST(CGIArgsFit, EveryEntryAndTheirNumberWithinTheLimit) {
  struct Case {
    std::string query;
    std::size_t most;
    bool fit;
  };
  for (const Case &c : {Case{"abc", 3, true}, Case{"abcd", 3, false}, Case{"a&bb", 2, true}, Case{"a&bbb", 2, false},
                        Case{"a&b&c", 2, false}, Case{"a&b&c", 3, true}, Case{"&a&&b&", 2, true},
                        Case{"&&&&", 1, true}, Case{"ab&c&", 2, true}, Case{"ab&c&d", 2, false}}) {
    EXPECT_EQ(quenmark::CGIArgsFit(c.query, c.most), c.fit) << c.query << " within " << c.most;
  }
}

// The output buffer's room, for bytes alone and for a line with its line
// feed; lengths near SIZE_MAX, whose sum with what is buffered would wrap,
// do not fit.
TEST(OutputBuffer, RoomForBytesAndForALine) {
  constexpr std::size_t kSize = 65536;
  struct Case {
    std::size_t buffered, length;
    bool bytesFit, lineFits;
  };
  for (const Case &c : {Case{0, 65535, true, true}, Case{0, 65536, true, false}, Case{0, 65537, false, false},
                        Case{100, 65435, true, true}, Case{100, 65436, true, false}, Case{65536, 0, true, false},
                        Case{65535, 0, true, true}, Case{10, SIZE_MAX, false, false},
                        Case{10, SIZE_MAX - 9, false, false}, Case{10, SIZE_MAX - 10, false, false}}) {
    EXPECT_EQ(quenmark::BytesFit(c.buffered, c.length, kSize), c.bytesFit) << c.buffered << " + " << c.length;
    EXPECT_EQ(quenmark::LineFits(c.buffered, c.length, kSize), c.lineFits) << c.buffered << " + " << c.length;
  }
}

// ReadLn's room doubles up to what was asked for and never past it, for the
// largest count ReadLn takes and for any 32-bit one.
TEST(ReadLnRoom, DoublesUpToTheCountAndNoFurther) {
  struct Case {
    std::uint32_t capacity, wanted, grown;
  };
  for (const Case &c : {Case{1, 2, 2}, Case{1, 3, 2}, Case{2, 3, 3}, Case{1u << 20, INT32_MAX, 1u << 21},
                        Case{(1u << 30) - 1, INT32_MAX, (1u << 31) - 2}, Case{1u << 30, INT32_MAX, INT32_MAX},
                        Case{INT32_MAX - 1, INT32_MAX, INT32_MAX}, Case{0x7FFFFFFF, UINT32_MAX, 0xFFFFFFFE},
                        Case{0x80000000, UINT32_MAX, UINT32_MAX}, Case{UINT32_MAX - 1, UINT32_MAX, UINT32_MAX}}) {
    EXPECT_EQ(quenmark::GrownCapacity(c.capacity, c.wanted), c.grown) << c.capacity << " of " << c.wanted;
  }
}

}  // namespace
