// Bad input the e2e tables leave out, and a client that hangs up mid-page.
// Every row says what must come of its case: the whole page, the log, the
// exit status, and for the large body how much memory the run may take.
#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"

namespace {

using namespace expected;

std::string Repeated(const std::string &piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

#if defined(CGIDEMO_SANITIZED_BUILD)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kKiB = 1024;

// A posted body of exactly size bytes: "v=", "a%3Cb+" over and over, and
// 'x' for what is left; and its two echoes as the page shows them.
std::string BodyOfSize(std::size_t size) {
  const std::size_t n = (size - 2) / 6;
  return "v=" + Repeated("a%3Cb+", n) + std::string(size - 2 - 6 * n, 'x');
}

std::string EchoesOfBodyOfSize(std::size_t size) {
  const std::size_t n = (size - 2) / 6;
  const std::string rest(size - 2 - 6 * n, 'x');
  return InputLines(Repeated("a&lt;b ", n) + rest, Repeated("a%3Cb+", n) + rest);
}

// "big=" and then "<zz>\"'=+" over and over, 100 KiB in all; and as the
// page shows it.
const std::string kLongEntry = Repeated("<zz>\"'=+", 100 * kKiB / 8).replace(0, 4, "big=");
const std::string kLongEntryInPage = "big=&quot;&#39;=+" + Repeated("&lt;zz&gt;&quot;&#39;=+", 100 * kKiB / 8 - 1);

// ---------------------------------------------------------------------------
// Requests that run to the end of the page.

// The large texts are made only in the test that runs the row.
struct LargeCase : test::NamedRow {
  std::vector<std::string> environment;
  std::function<std::string()> body;
  std::string length;                    // as the length line shows it
  std::function<std::string()> between;  // expected between the length lines and the environment listing
  long peakMemoryMiB;                    // the most the run may take
};


class LargeOrOddInput : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeOrOddInput, GivesTheWholePageAndNoLogEntry) {
  const LargeCase &c = GetParam();
  test::Request request;
  request.environment = c.environment;
  request.body = c.body();
  // Started by peak_memory, which reports the program's peak memory into a
  // file where the test reads it.
  std::string report = std::filesystem::path(testing::TempDir()) / "cgidemo-peak-XXXXXX";
  const int reportFile = mkstemp(report.data());
  ASSERT_NE(reportFile, -1);
  close(reportFile);
  request.startedBy = {test::FixtureProgram("peak_memory"), report};
  const test::Response response = test::Run(request);
  request.body.clear();
  long peakMemoryKiB = -1;
  std::ifstream(report) >> peakMemoryKiB;
  unlink(report.c_str());
  // Compared in pieces, so a mismatch in a 200 MiB page prints a short report.
  const std::string expected =
      Start() + LengthAndCommandLine(c.length) + c.between() +
      EnvironmentAndEnd(request.environment, {{"QUERY_STRING=" + kLongEntry, "QUERY_STRING=" + kLongEntryInPage}});
  const std::string page = test::WithoutDate(response.page);
  EXPECT_EQ(page.size(), expected.size());
  EXPECT_TRUE(page == expected) << "the page differs from the expected one first at byte "
                                << std::mismatch(page.begin(), page.end(), expected.begin(), expected.end()).first -
                                       page.begin();
  EXPECT_EQ(response.log, "");
  EXPECT_EQ(response.exitStatus, 0);
  EXPECT_GT(peakMemoryKiB, 0);
  // AddressSanitizer adds shadow memory and keeps freed blocks in
  // quarantine: there the run may take up to 8 times the bound.
  const long bound = c.peakMemoryMiB * 1024 * (kSanitizedBuild ? 8 : 1);
  EXPECT_LE(peakMemoryKiB, bound) << "peak resident set in KiB";
  std::printf("peak memory: %ld KiB\n", peakMemoryKiB);
}

std::function<std::string()> Text(std::string text) {
  return [text] { return text; };
}

const std::string kRoad = "item=red+apples";
const std::string kRoadEchoes = InputLines("red apples", "red+apples");

INSTANTIATE_TEST_SUITE_P(
    Table, LargeOrOddInput,
    testing::Values(
        // 64 MiB posted: both echoes in full, no query listing. At most two
        // copies of the value live at once (the body as read, and a line
        // built in place), so the run stays within the benchmark's goal for
        // a large body (tests/bad_input/CMakeLists.txt reads it).
        LargeCase{"Body64MiB", {"CONTENT_LENGTH=" + std::to_string(64 * kMiB)},
                  [] { return BodyOfSize(64 * kMiB); }, std::to_string(64 * kMiB),
                  [] { return EchoesOfBodyOfSize(64 * kMiB); },
                  static_cast<long>(BODY_MEMORY_BASE_KIB / 1024 + 64 * BODY_MEMORY_PER_BODY_BYTE)},
        // A length but no body at all: nothing input, no query listing.
        LargeCase{"BodyEmpty", {"CONTENT_LENGTH=15", "QUERY_STRING=a=1"}, Text(""), "15", Text(NothingInput()),
                  64},
        // No QUERY_STRING at all: the list stays empty, so no listing and no
        // rules, as for an empty one.
        LargeCase{"QueryAbsent", {"CONTENT_LENGTH=15"}, Text(kRoad), "15", Text(kRoadEchoes), 64},
        // QUERY_STRING set but empty: the same page, the entry listed among
        // the environment.
        LargeCase{"QueryEmpty", {"CONTENT_LENGTH=15", "QUERY_STRING="}, Text(kRoad), "15", Text(kRoadEchoes), 64},
        // One entry of 100 KiB (one environment string may hold 128 KiB):
        // listed whole, escaped, as entry 0 of 1.
        LargeCase{"QueryEntry100KiB", {"CONTENT_LENGTH=15", "QUERY_STRING=" + kLongEntry}, Text(kRoad), "15",
                  Text(kRoadEchoes + QueryHead(kLongEntryInPage, "1") + ArgLine(0, kLongEntryInPage) + Rule()),
                  64}),
    test::RowName());

// ---------------------------------------------------------------------------
// A body too large for the memory the process may take: the program reads
// all 16 MiB of "<", but neither echo line, four times as long once
// escaped, fits under a 64 MiB address space (both fit under 112 MiB, and
// 48 MiB still reads the body). Each failing row is logged as out of memory
// and the page goes on to its end. These tests run against the Linux builds
// only (tests/bad_input/CMakeLists.txt), so the limit is set with
// setrlimit, by memory_limit where the program runs.

TEST(OutOfMemory, IsLoggedAndThePageGoesOn) {
  if (kSanitizedBuild) GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit fits";
  if (test::UnderValgrind()) GTEST_SKIP() << "valgrind's own memory counts against the limit";
  test::Request request;
  request.environment = {"CONTENT_LENGTH=" + std::to_string(16 * kMiB)};
  request.body = "v=" + std::string(16 * kMiB - 2, '<');
  request.startedBy = {test::FixtureProgram("memory_limit"), std::to_string(64 * kMiB)};
  const test::Response response = test::Run(request);
  EXPECT_EQ(test::WithoutDate(response.page),
            Start() + LengthAndCommandLine(std::to_string(16 * kMiB)) + EnvironmentAndEnd(request.environment));
  const std::string entry = test::LogLine(TrapEntry(7, "Out of memory", 70));
  EXPECT_EQ(response.log, entry + entry);
  EXPECT_EQ(response.exitStatus, 0);
}

// ---------------------------------------------------------------------------
// A client that hangs up: standard output is a pipe whose reader takes a few
// bytes and closes its end. The run must neither crash nor hang; it ends
// normally, and once a write fails the library drops the rest and reports
// the loss on standard error.

struct HangUpCase : test::NamedRow {
  std::size_t bodySize;
  std::size_t readerTakes;
  bool lossSeen;  // a page larger than the pipe holds: a write must fail
};


class ReaderGone : public testing::TestWithParam<HangUpCase> {};

constexpr std::size_t kPipeCapacity = 64 * kKiB;  // Linux's default

TEST_P(ReaderGone, RunEndsNormallyAndTheLossIsReported) {
  const HangUpCase &c = GetParam();
  test::Request request;
  request.environment = {"CONTENT_LENGTH=" + std::to_string(c.bodySize)};
  request.body = BodyOfSize(c.bodySize);
  const test::Response whole = test::Run(request);
  ASSERT_EQ(whole.exitStatus, 0);

  // The reader is a program of its own where the program runs, so the pipe
  // is that machine's (a guest's too).
  const std::string taken = std::filesystem::path(testing::TempDir()) / ("taken_" + std::string(c.name));
  request.startedBy = {test::FixtureProgram("reader_leaves"), std::to_string(c.readerTakes), taken};
  const test::Response response = test::Run(request);
  EXPECT_EQ(response.exitStatus, 0);
  std::ostringstream arrived;
  arrived << std::ifstream(taken, std::ios::binary).rdbuf();
  const std::string page = arrived.str();
  std::filesystem::remove(taken);
  // (The two runs may see different seconds; dates are equally long.)
  EXPECT_EQ(page.size(), c.readerTakes);
  EXPECT_TRUE(test::WithoutDate(page) == test::WithoutDate(whole.page.substr(0, c.readerTakes)))
      << "what arrived is the page's start";
  if (!c.lossSeen) {
    EXPECT_EQ(response.log, "");
    return;
  }
  static const std::regex lost("quenmark: standard output closed by its reader; ([0-9]+) bytes not delivered\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(response.log, match, lost)) << response.log;
  const std::size_t notDelivered = std::stoul(match[1]);
  // A reader gone before the first write took nothing: the whole page is
  // reported, to the byte (the dates of the two runs are equally long).
  if (c.readerTakes == 0) {
    EXPECT_EQ(notDelivered, whole.page.size());
    return;
  }
  // The reader took its bytes; at most a pipeful more was accepted unread.
  EXPECT_LE(notDelivered, whole.page.size() - c.readerTakes);
  EXPECT_GE(notDelivered + kPipeCapacity + c.readerTakes, whole.page.size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderGone,
    testing::Values(
        // A 1 MiB body makes a page of over 2 MiB, many pipefuls.
        HangUpCase{"AtOnce", 1 * kMiB, 0, true}, HangUpCase{"InTheHeader", 1 * kMiB, 10, true},
        HangUpCase{"InThePreamble", 1 * kMiB, 1000, true}, HangUpCase{"InTheEcho", 1 * kMiB, 1 * kMiB, true},
        // A small page is written in one piece the pipe takes whole before
        // the reader can leave: nothing is seen lost, nothing reported.
        HangUpCase{"SmallPage", 15, 100, false}),
    test::RowName());

}  // namespace
