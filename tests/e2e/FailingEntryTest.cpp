// A library that lacks one entry: each failing row is logged once with the
// line marker of its part of the page, and the run goes on at the next row.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"

namespace {

using namespace expected;
using test::LogLine;

std::string Missing(const std::string &entry, int line) {
  return LogLine(TrapEntry(453, "Can't find DLL entry point " + entry + " in " + test::LibraryName(), line));
}

const std::string kPreambleWithoutVersion = Header() + BodyTagTitleAndLink() + ConsoleReport(Console::Piped);

struct EntryCase : test::NamedRow {
  const char *entry;
  bool posted;  // with the road request's body and query string, or none
  std::string page;  // up to the environment listing, which every posted run adds
  std::string log;
  bool listed = true;  // a posted run's page ends with the environment listing
};

class EntryMissing : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryMissing, IsLoggedAndThePageGoesOn) {
  const EntryCase &c = GetParam();
  test::Request request;
  request.fixture = std::string("no_") + c.entry;
  if (c.posted) {
    request.environment = {"CONTENT_LENGTH=15", "QUERY_STRING=a=1&b=2"};
    request.body = "item=red+apples";
  }
  const test::Response response = test::Run(request);
  std::string page = c.page;
  if (c.posted && c.listed) page += EnvironmentAndEnd(test::EffectiveEnvironment(request));
  EXPECT_EQ(test::WithoutDate(response.page), page);
  EXPECT_EQ(response.log, c.log);
  // Trap entries have no type (information); each is one line of the log.
  const auto entries = static_cast<std::size_t>(std::count(c.log.begin(), c.log.end(), '\n'));
  EXPECT_EQ(response.logTypes, std::vector<test::EntryType>(entries, test::EntryType::Information));
  EXPECT_EQ(response.exitStatus, 0);
}

std::string PostedStart() { return Start() + LengthAndCommandLine("15"); }
std::string FullListing() { return QueryHead("a=1&amp;b=2", "2") + ArgLine(0, "a=1") + ArgLine(1, "b=2") + Rule(); }

std::string EveryLineLost() {
  std::string log = Missing("WriteLn", 10);
  for (int row = 20; row <= 32; ++row)
    if (row != 25 && row != 26 && row != 30) log += Missing("WriteLn", 30);
  return log;
}

// A posted run without WriteLn: every writing row fails, once each, with
// the marker of its part of the page.
std::string EveryPostedLineLost() {
  std::string log = Missing("WriteLn", 10);
  const std::pair<int, int> rows[] = {
      {30, 8},  // body tag, title, link, version and date, console report (four lines)
      {40, 2},  // content length, command line
      {70, 7},  // both echoes, query string, entry count, two entries, rule
      {80, 3},  // environment heading, its first line (the listing ends there), page end
  };
  for (const auto &[line, count] : rows)
    for (int i = 0; i < count; ++i) log += Missing("WriteLn", line);
  return log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryMissing,
    testing::Values(
        // The console test fails, so the run takes the native-console line.
        EntryCase{"InNativeConsoleByHand", "InNativeConsole", false, Start(CGIDEMO_VERSION_TEXT, Console::Native) + NoBodyExplanation(),
                  Missing("InNativeConsole", 30)},
        EntryCase{"PHPDateNowByHand", "PHPDateNow", false, kPreambleWithoutVersion + NoBodyExplanation(), Missing("PHPDateNow", 30)},
        // Header, every preamble line and both explanation lines are lost.
        EntryCase{"WriteLnByHand", "WriteLn", false, "", EveryLineLost()},
        EntryCase{"WriteLnPosted", "WriteLn", true, "", EveryPostedLineLost(), false},
        // Nothing written is lost although the console is never closed.
        EntryCase{"CloseConsoleByHand", "CloseConsole", false, Start() + NoBodyExplanation(), Missing("CloseConsole", 30)},
        EntryCase{"CloseConsolePosted", "CloseConsole", true, PostedStart() + InputLines("red apples", "red+apples") + FullListing(),
                  Missing("CloseConsole", 80)},
        EntryCase{"ReadLnPosted", "ReadLn", true, PostedStart() + NothingInput(), Missing("ReadLn", 50)},
        EntryCase{"URLDecodePosted", "URLDecode", true, PostedStart() + RawLine("red+apples") + FullListing(), Missing("URLDecode", 70)},
        EntryCase{"GetCGIArgsPosted", "GetCGIArgs", true, PostedStart() + InputLines("red apples", "red+apples"),
                  Missing("GetCGIArgs", 70)}),
    test::RowName());

}  // namespace
