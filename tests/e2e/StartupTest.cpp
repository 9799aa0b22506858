// The start-up checks: a missing or old library and a missing console end
// the run with their log entries and no output; a good library gets a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <regex>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"
#include "Target.h"

namespace {

using namespace expected;
using test::EntryType;
using test::LogLine;

const std::string kNotInstalled = "\r\nDLL QUENMARK.DLL is not installed or in the PATH";
const std::string kNoConsole = "\r\nTOLGO Couldn't open a console window";

struct StartupCase : test::NamedRow {
  std::string fixture;  // empty: the real library beside the program
  std::string program;  // empty: the built program
  bool closeStandardOutput;
  std::string log;
  std::vector<EntryType> types;  // of the log's entries, in turn
  std::string workingFolder = "";  // the program's current folder; empty: the test's own
};


class StartupFailure : public testing::TestWithParam<StartupCase> {};

const std::vector<EntryType> kTwoErrors = {EntryType::Error, EntryType::Error};

TEST_P(StartupFailure, LogsItsEntriesAndWritesNothing) {
  const StartupCase &c = GetParam();
  test::Request request;
  request.environment = {"CONTENT_LENGTH=15"};
  request.body = "item=red+apples";
  request.fixture = c.fixture;
  if (!c.program.empty()) request.program = c.program;
  request.closeStandardOutput = c.closeStandardOutput;
  request.workingFolder = c.workingFolder;
  const test::Response response = test::Run(request);
  EXPECT_EQ(response.page, "");
  if (test::WindowsBuild() && c.closeStandardOutput) {
    // Wine gives a Windows process whose descriptor 1 is closed a standard
    // output handle on which every write fails (ERROR_INVALID_HANDLE), where
    // Windows would give none. OpenConsole cannot tell it from a reader that
    // went away: the page is dropped and the library reports the loss.
    EXPECT_TRUE(std::regex_match(response.log, std::regex("quenmark: standard output closed by its reader; "
                                                          "[0-9]+ bytes not delivered\n")))
        << response.log;
    EXPECT_EQ(response.exitStatus, 0);
    return;
  }
  EXPECT_EQ(response.log, c.log);
  EXPECT_EQ(response.logTypes, c.types);
  EXPECT_EQ(response.exitStatus, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailure,
    testing::Values(
        StartupCase{"LibraryMissing", "", test::ProgramIn(test::FixtureFolder("alone")), false,
                    LogLine("Error 48 - Error in loading DLL: " + test::LibraryName() + ": " +
                                test::MissingLibraryReason() + ") in IsDLLInstalled()",
                            EntryType::Error) +
                        LogLine(kNotInstalled, EntryType::Error),
                    kTwoErrors},
        // The loader's reason reads as a format (on Linux it names the
        // fixture's folder, not_a_library_%s%n; Windows fills the "%1" of
        // its text with the file's name): it is logged as text.
        // A library in the folder the program is started in, away from the
        // program, is never loaded (on Windows the search is narrowed to
        // the program's folder and System32 before the first load).
        StartupCase{"LibraryInCurrentFolderIsNotLoaded", "", test::ProgramIn(test::FixtureFolder("alone")), false,
                    LogLine("Error 48 - Error in loading DLL: " + test::LibraryName() + ": " +
                                test::MissingLibraryReason() + ") in IsDLLInstalled()",
                            EntryType::Error) +
                        LogLine(kNotInstalled, EntryType::Error),
                    kTwoErrors, test::FixtureFolder("version150")},
        StartupCase{"LoaderErrorReadsAsAFormat", "not_a_library_%s%n", "", false,
                    LogLine("Error 48 - Error in loading DLL: " + test::NotALibraryReason("not_a_library_%s%n") +
                                ") in IsDLLInstalled()",
                            EntryType::Error) +
                        LogLine(kNotInstalled, EntryType::Error),
                    kTwoErrors},
        StartupCase{"LibVersionEntryMissing", "no_LibVersion", "", false,
                    LogLine("Error 453 - Can't find DLL entry point LibVersion in " + test::LibraryName() +
                                ") in IsDLLInstalled()",
                            EntryType::Error) +
                        LogLine(kNotInstalled, EntryType::Error),
                    kTwoErrors},
        StartupCase{"VersionTooOld", "version118", "", false,
                    LogLine("Wrong DLL version for this test program version v1.18 found\r\nI want version v1.19",
                            EntryType::Error),
                    {EntryType::Error}},
        StartupCase{"ConsoleCannotOpen", "no_console", "", false, LogLine(kNoConsole, EntryType::Error),
                    {EntryType::Error}},
        StartupCase{"StandardOutputClosed", "", "", true, LogLine(kNoConsole, EntryType::Error), {EntryType::Error}},
        // The trap's entry has no type.
        StartupCase{"OpenConsoleEntryMissing", "no_OpenConsole", "", false,
                    LogLine(TrapEntry(453, "Can't find DLL entry point OpenConsole in " + test::LibraryName(), 0)) +
                        LogLine(kNoConsole, EntryType::Error),
                    {EntryType::Information, EntryType::Error}}),
    test::RowName());

// Windows searches PATH for a DLL by default; the program narrows its
// search to its own folder and System32, so a library in a folder on PATH
// is never loaded either. (Wine puts WINEPATH in front of PATH.) Registered
// for the Windows runs only (CMakeLists.txt): the Linux loader never looks
// for a library on PATH.
TEST(LibrarySearch, LibraryOnPathIsNotLoaded) {
  std::string folder = "Z:" + test::FixtureFolder("version150");
  std::replace(folder.begin(), folder.end(), '/', '\\');
  test::Request request;
  request.environment = {"CONTENT_LENGTH=15", "WINEPATH=" + folder};
  request.body = "item=red+apples";
  request.program = test::ProgramIn(test::FixtureFolder("alone"));
  const test::Response response = test::Run(request);
  EXPECT_EQ(response.page, "");
  EXPECT_EQ(response.log, LogLine("Error 48 - Error in loading DLL: " + test::LibraryName() + ": " +
                                      test::MissingLibraryReason() + ") in IsDLLInstalled()",
                                  EntryType::Error) +
                              LogLine(kNotInstalled, EntryType::Error));
  EXPECT_EQ(response.exitStatus, 1);
}

struct VersionCase : test::NamedRow {
  const char *fixture;
  const char *shown;
};


class AcceptedVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(AcceptedVersion, IsShownWithAsFewDecimalsAsItNeeds) {
  test::Request request;
  request.fixture = GetParam().fixture;
  const test::Response response = test::Run(request);
  EXPECT_EQ(test::WithoutDate(response.page), Start(GetParam().shown) + NoBodyExplanation());
  EXPECT_EQ(response.log, "");
  EXPECT_EQ(response.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceptedVersion,
                         testing::Values(VersionCase{"Version119", "version119", "1.19"},
                                         VersionCase{"Version150", "version150", "1.5"},
                                         VersionCase{"Version200", "version200", "2"}),
                         test::RowName());

// Runs that start well and end at the no-body explanation.
struct StartedCase : test::NamedRow {
  std::vector<std::string> environment;
  std::string fixture;
  std::string version;    // as the version line shows it
  Console console;
  std::string versionAt;  // checked only for this text in the version line, or the whole page when empty
  std::optional<std::int64_t> clock;  // the run's moment (see test::Request), or the machine's own
};


class Started : public testing::TestWithParam<StartedCase> {};

TEST_P(Started, GivesTheHeadAndTheNoBodyExplanation) {
  const StartedCase &c = GetParam();
  if (c.clock && test::CurrentTarget().clock == test::Clock::None)
    GTEST_SKIP() << "this run cannot be put at a chosen moment (its CLOCK is none: tests/runs.cmake says why)";
  test::Request request;
  request.environment = c.environment;
  request.fixture = c.fixture;
  request.clock = c.clock;
  const test::Response response = test::Run(request);
  if (c.versionAt.empty())
    EXPECT_EQ(test::WithoutDate(response.page), Start(c.version, c.console) + NoBodyExplanation());
  else
    EXPECT_NE(response.page.find(c.versionAt), std::string::npos) << response.page;
  // The date in the library's default format.
  EXPECT_TRUE(std::regex_search(response.page,
                                std::regex(" - the date is [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}<br>")))
      << response.page;
  EXPECT_EQ(response.log, "");
  EXPECT_EQ(response.exitStatus, 0);
}

// 2040-03-01 11:00:00 UTC, noon in Central European (standard) time: past
// 2038-01-19, where a signed 32-bit count of seconds ends; and the same day
// of 2110, past 2106-02-07, where an unsigned one ends.
constexpr std::int64_t kNoonMarch2040InCET = 2214212400;
constexpr std::int64_t kNoonMarch2110InCET = 4423114800;

INSTANTIATE_TEST_SUITE_P(
    Cases, Started,
    testing::Values(StartedCase{"RunByHand", {}, "", CGIDEMO_VERSION_TEXT, Console::Piped, "", std::nullopt},
                    // A console of its own gets the one-line report.
                    StartedCase{"ConsoleOfItsOwn", {}, "native_console", CGIDEMO_VERSION_TEXT, Console::Native, "",
                                std::nullopt},
                    // The version's decimal separator follows the locale.
                    StartedCase{"GermanLocale", {"LC_ALL=de_DE.UTF-8"}, "version150", "1,5", Console::Piped,
                                " - Running DLL version 1,5 - ", std::nullopt},
                    // The date in local time with the clock past 2038 (within
                    // the minute the run takes at most).
                    StartedCase{"ClockPast2038", {"TZ=CET-1CEST,M3.5.0,M10.5.0/3"}, "", CGIDEMO_VERSION_TEXT,
                                Console::Piped,
                                " - Running DLL version " CGIDEMO_VERSION_TEXT " - the date is 2040-03-01 12:00:",
                                kNoonMarch2040InCET},
                    StartedCase{"ClockPast2106", {"TZ=CET-1CEST,M3.5.0,M10.5.0/3"}, "", CGIDEMO_VERSION_TEXT,
                                Console::Piped,
                                " - Running DLL version " CGIDEMO_VERSION_TEXT " - the date is 2110-03-01 12:00:",
                                kNoonMarch2110InCET}),
    test::RowName());

}  // namespace
