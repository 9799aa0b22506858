// Main's trap: every exception a row throws becomes one log entry with the
// current line marker, and the next row runs; only the End rows' signal
// passes through.
#include "RowTrap.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "TableRow.h"

namespace {

struct TrapCase : test::NamedRow {
  std::function<void()> row;
  std::string entry;  // what the log line ends with
};

class RowTrapTest : public testing::TestWithParam<TrapCase> {};

TEST_P(RowTrapTest, LogsTheFailureAndTheNextRowRuns) {
  const TrapCase &c = GetParam();
  const int16_t lineMarker = 40;
  bool nextRowRan = false;
  testing::internal::CaptureStderr();
  const bool first = Trap(lineMarker, c.row);
  const bool next = Trap(lineMarker, [&] { nextRowRan = true; });
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(first);
  EXPECT_TRUE(next);
  EXPECT_TRUE(nextRowRan);
  // One entry, one line: the log's prefix, then the entry without its
  // leading line break.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
  const std::string expected = ": " + c.entry + "\n";
  ASSERT_GE(log.size(), expected.size()) << log;
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, RowTrapTest,
    testing::Values(
        TrapCase{"Numbered", [] { throw TypeMismatchFailure(); }, "Error:13 (Type mismatch) at line 40"},
        TrapCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "Error:7 (Out of memory) at line 40"},
        TrapCase{"OutOfRange", [] { (void)std::string("ab").at(2); }, "Error:51 (Internal error) at line 40"},
        TrapCase{"LengthError",
                 [] {
                   std::string text;
                   text.reserve(text.max_size() + 1);
                 },
                 "Error:51 (Internal error) at line 40"},
        TrapCase{"SystemError", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); },
                 "Error:51 (Internal error) at line 40"},
        TrapCase{"NotAStandardType", [] { throw 42; }, "Error:51 (Internal error) at line 40"}),
    test::RowName());

TEST(RowTrap, TheEndSignalPassesThroughWithoutAnEntry) {
  const int16_t lineMarker = 10;
  testing::internal::CaptureStderr();
  try {
    Trap(lineMarker, [] { throw EndOfRun(kStartupFailed); });
    ADD_FAILURE() << "the end signal was caught";
  } catch (const EndOfRun &end) {
    EXPECT_EQ(end.Status(), kStartupFailed);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
