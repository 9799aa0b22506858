// Each entry driven past its size limits with a real input: URLDecode,
// URLEncode, GetCGIArgs and PHPDateNow past a counted string's count,
// ReadLn past the count asked for, WriteLn past the output buffer.
// (SizeLimitsTest.cpp tries the computations behind these checks at their
// boundary values.) A text past 4 GiB is a RepeatedText, which takes a few
// megabytes; the rows whose entry must hold gigabytes before it can refuse,
// or to answer, take them for real and are LargeResult rows.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "RepeatedText.h"
#include "TableRow.h"
#include "counted_result.h"
#include "quenmark.h"

namespace {

constexpr std::uint64_t kMost = quenmark::kMostCountedBytes;

// A test whose entry holds gigabytes. The sanitizers' allocator copies
// where the C library's remaps, and keeps a shadow besides, which would
// double that: these run in the plain build only.
class LargeResult : public testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "gigabytes of result, twice that under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "gigabytes of result, twice that under AddressSanitizer";
#endif
#endif
  }
};

// The bytes of a counted string, which it releases.
std::string Take(CountedString text) {
  std::string bytes(text != nullptr ? text : "", CountedStringLength(text));
  CountedStringFree(text);
  return bytes;
}

// A text entry handed unit repeated count times: the refusal is a null
// result. A text past the count would otherwise be cut to its low 32 bits,
// and the entry would write the whole of it into room made for that.
struct TextCase : test::NamedRow {
  CountedString (*entry)(const char *);
  const char *unit;
  std::uint64_t count;
};

class TextPastTheCount : public testing::TestWithParam<TextCase> {};

TEST_P(TextPastTheCount, IsRefused) {
  const TextCase &c = GetParam();
  const test::RepeatedText text(c.unit, c.count);
  ASSERT_NE(text.data(), nullptr);
  CountedString result = c.entry(text.data());
  EXPECT_EQ(result, nullptr) << CountedStringLength(result) << " bytes";
  CountedStringFree(result);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TextPastTheCount,
    testing::Values(TextCase{"URLDecodeText", URLDecode, "a", kMost + 1},
                    // The text alone, and a text within the count whose
                    // escapes (%25 for each %) take it past.
                    TextCase{"URLEncodeText", URLEncode, "a", kMost + 1},
                    TextCase{"URLEncodeEscapes", URLEncode, "%", kMost / 3 + 1}),
    test::RowName());

// A date just past the count: the day's name, three letters, for each
// letter of the format. The date is made whole before the count is checked
// (4 GiB of it).
class PHPDateNowPastTheCount : public LargeResult {};

TEST_F(PHPDateNowPastTheCount, IsRefused) {
  const test::RepeatedText format("D", kMost / 3 + 1);
  ASSERT_NE(format.data(), nullptr);
  CountedString result = PHPDateNow(format.data());
  EXPECT_EQ(result, nullptr) << CountedStringLength(result) << " bytes";
  CountedStringFree(result);
}

// GetCGIArgs with a query whose one entry is past the count: no list and 0,
// as when memory runs out. (A query with more entries than the list counts
// is refused by the same check, but the list's own bounds would refuse it
// too, and walking its 8 GiB takes minutes: no row.)
TEST(GetCGIArgsPastTheCount, LeavesTheListEmpty) {
  const test::RepeatedText query("a", kMost + 1);
  ASSERT_NE(query.data(), nullptr);
  Value list{};
  ASSERT_EQ(GetCGIArgs("held&before", &list), 2);
  EXPECT_EQ(GetCGIArgs(query.data(), &list), 0);
  EXPECT_TRUE(ValueIsEmpty(&list));
  ValueClear(&list);
}

// A standard stream that is a file in memory for the test's time: standard
// input with bytes to read, or standard output to read back.
class StandardStreamInMemory {
 public:
  explicit StandardStreamInMemory(int stream) : stream_(stream), file_(memfd_create("stream", 0)) {
    EXPECT_GE(file_, 0);
    saved_ = dup(stream);
    dup2(file_, stream);
  }
  StandardStreamInMemory(const StandardStreamInMemory &) = delete;
  StandardStreamInMemory &operator=(const StandardStreamInMemory &) = delete;
  ~StandardStreamInMemory() {
    dup2(saved_, stream_);
    close(saved_);
    close(file_);
  }

  // size bytes to read, zeros (a hole, which takes no memory) but for the
  // bytes at the offsets given.
  void Hold(off_t size, std::initializer_list<std::pair<off_t, char>> marks) {
    ASSERT_EQ(ftruncate(file_, size), 0);
    for (const auto &[at, byte] : marks) ASSERT_EQ(pwrite(file_, &byte, 1, at), 1);
  }

  std::string Written() const {
    std::string bytes(static_cast<std::size_t>(lseek(file_, 0, SEEK_END)), '\0');
    EXPECT_EQ(pread(file_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    return bytes;
  }

 private:
  int stream_, file_, saved_;
};

// ReadLn with more input than it is asked for: exactly count bytes, the
// first of the rest left for the next call. Its room doubles from 1 MiB up
// to the count, never past it.
struct ReadCase : test::NamedRow {
  int32_t count;
};

void ExpectCountAndNoMore(int32_t count) {
  StandardStreamInMemory input(STDIN_FILENO);
  const off_t last = count - 1;
  input.Hold(off_t{count} + (1 << 20), {{last, 'L'}, {last + 1, 'N'}});
  // Looked at in place: a copy of the largest would be 2 GiB more.
  CountedString read = ReadLn(count);
  const uint32_t length = CountedStringLength(read);
  const char lastRead = length == static_cast<uint32_t>(count) ? read[last] : '\0';
  CountedStringFree(read);
  EXPECT_EQ(length, static_cast<uint32_t>(count));
  EXPECT_EQ(lastRead, 'L');
  EXPECT_EQ(Take(ReadLn(1)), "N");
}

class ReadLnPastTheCount : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadLnPastTheCount, ReadsTheCountAndNoMore) { ExpectCountAndNoMore(GetParam().count); }

INSTANTIATE_TEST_SUITE_P(Counts, ReadLnPastTheCount,
                         testing::Values(ReadCase{"FirstRoom", 1 << 20}, ReadCase{"RoomDoubledOnce", 2 << 20},
                                         ReadCase{"RoomCutToTheCount", (3 << 20) + 5}),
                         test::RowName());

// The largest count ReadLn takes, 2 GiB less a byte, with more input than
// that: 2 GiB of result.
class ReadLnLargestCount : public LargeResult {};

TEST_F(ReadLnLargestCount, ReadsTheCountAndNoMore) { ExpectCountAndNoMore(INT32_MAX); }

// WriteLn after a line of buffered bytes (with its line feed), of a line of
// length bytes, around the 64 KiB output buffer: the bytes come out whole
// and in order, buffered, flushed first or written straight out.
struct LineCase : test::NamedRow {
  std::size_t buffered, length;
};

class WriteLnAtTheBuffer : public testing::TestWithParam<LineCase> {};

TEST_P(WriteLnAtTheBuffer, WritesEveryByteInOrder) {
  const LineCase &c = GetParam();
  std::string before(c.buffered > 0 ? c.buffered - 1 : 0, '-'), line(c.length, '\0');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('a' + i % 26);
  CloseConsole();  // nothing left from before
  StandardStreamInMemory output(STDOUT_FILENO);
  if (c.buffered > 0) WriteLn(before.c_str());
  WriteLn(line.c_str());
  WriteLn("after");
  CloseConsole();
  const std::string expected = (c.buffered > 0 ? before + "\n" : "") + line + "\nafter\n";
  const std::string written = output.Written();
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "the bytes differ";
}

constexpr std::size_t kBuffer = 64 * 1024;
INSTANTIATE_TEST_SUITE_P(
    Lines, WriteLnAtTheBuffer,
    testing::Values(LineCase{"LineAndEndFill", 0, kBuffer - 1}, LineCase{"LineFillsEndDoesNot", 0, kBuffer},
                    LineCase{"LineByteLonger", 0, kBuffer + 1}, LineCase{"RestFilled", 100, kBuffer - 101},
                    LineCase{"RestFilledEndDoesNot", 100, kBuffer - 100},
                    LineCase{"RestPassed", 100, kBuffer - 99}, LineCase{"LongerAfterLine", 100, kBuffer + 1},
                    LineCase{"Megabytes", 100, 16 << 20}),
    test::RowName());

}  // namespace
