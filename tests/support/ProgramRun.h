// Runs the built cgidemo as a child process with a chosen environment,
// command line, standard input and support library, and collects what it
// wrote.
//
// What differs per run (the Linux build, the Windows builds under Wine) is
// handed over by the test's registration and kept in Target.h; the
// functions below answer for this test's run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test {

// True when the program under test is the Windows build (under Wine).
bool WindowsBuild();

// Where the run's build put things.
std::string ProgramPath();              // <build>/cgi-bin/cgidemo, beside the real library
std::string FixtureFolder(const std::string &name);  // <build>/fixtures/<name>
std::string ProgramIn(const std::string &folder);    // the program's file in folder
// A test program built for the run's machine, beside the fixtures:
// <build>/fixtures/<name>.
std::string FixtureProgram(const std::string &name);

// The library's file name, and the loader's reason for a library that is
// nowhere on the search path.
std::string LibraryName();
std::string MissingLibraryReason();
// The loader's reason for a file that is no library, in the given fixture's
// folder.
std::string NotALibraryReason(const std::string &fixture);

struct Request {
  std::vector<std::string> environment;  // NAME=value entries, exactly these
  std::vector<std::string> arguments;    // after the program's name
  std::string body;                      // standard input
  std::string program = ProgramPath();
  std::string fixture;                   // a stand-in library's name, or empty for the real one
                                         // (on Windows the program copy beside it runs)
  std::string workingFolder;             // the folder the program starts in; empty: the test's own
  // A program that starts the program, with its arguments (the program's
  // command line follows them), or nothing. It runs where the program runs:
  // behind the run's launcher, in front of valgrind and the loader, so it
  // must be built for the run's machine (FixtureProgram). It gets the
  // program's environment, standard streams and working folder, and its
  // exit status is the run's.
  std::vector<std::string> startedBy;
  bool closeStandardOutput = false;
  bool closeStandardInput = false;
  // Standard input a pipe that the body is written to in pieces of this many
  // bytes, with a pause after each, as a client on a slow link sends it.
  std::optional<std::size_t> bodyInPiecesOf;
  // The moment the run's clock starts at, in seconds since 1970-01-01
  // 00:00:00 UTC (see Target.h), or the machine's own clock.
  std::optional<std::int64_t> clock;
};

// A log entry's type: an error, or one without a type (information).
enum class EntryType { Information, Error };

struct Response {
  int exitStatus = -1;  // the exit code, or 128 + signal
  std::string page;     // standard output
  std::string log;      // standard error, "cgidemo[pid]: " made "cgidemo: "
  // The type of each log entry, in order: on Linux the priority the program
  // handed to syslog, seen by a recorder preloaded into it (see
  // log_recorder.c, which also works under valgrind); under Wine the kind of
  // its ReportEventW trace.
  std::vector<EntryType> logTypes;
};

// The environment the program sees, in its order: request.environment, plus
// LD_LIBRARY_PATH for a fixture (last, so listings can be predicted). Under
// Wine: request.environment, what the run adds (WINEPREFIX and WINEDEBUG),
// then the variables Wine adds of its own, as a probe program started the
// same way finds them.
std::vector<std::string> EffectiveEnvironment(const Request &request);

// With CGIDEMO_VALGRIND=1 in the environment the program runs under valgrind
// memcheck with a full leak check; any error or leak throws std::runtime_error
// with valgrind's report, and the LD_PRELOAD entry valgrind adds to the
// environment is taken out of the page.
Response Run(const Request &request);

// Whether runs go through valgrind (CGIDEMO_VALGRIND=1).
bool UnderValgrind();

// The line that one entry, as the program words it (CR LF included), becomes
// on standard error: on Linux the syslog copy, one line, the same for both
// types; under Wine the trace of its ReportEventW call, an error as "err:",
// information as "trace:".
std::string LogLine(const std::string &entry, EntryType type = EntryType::Information);

// page with the date text of the version line replaced by DATE, so pages can
// be compared byte for byte.
std::string WithoutDate(const std::string &page);

}  // namespace test
