// Runs the built cgidemo as a child process with a chosen environment,
// command line, standard input and support library, and collects what it
// wrote.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace test {

// Where the build put things (set by CMake).
std::string ProgramPath();              // build/cgi-bin/cgidemo, beside the real library
std::string FixtureFolder(const std::string &name);  // build/fixtures/<name>

struct Request {
  std::vector<std::string> environment;  // NAME=value entries, exactly these
  std::vector<std::string> arguments;    // after the program's name
  std::string body;                      // standard input
  std::string program = ProgramPath();
  std::string fixture;                   // a stand-in library's name, or empty for the real one
  bool closeStandardOutput = false;
  bool closeStandardInput = false;
  // Standard output a pipe whose reader takes this many bytes and then closes
  // its end, as a client that hangs up mid-page; the bytes it took are the
  // page.
  std::optional<std::size_t> readerLeavesAfter;
  // Standard input a pipe that the body is written to in pieces of this many
  // bytes, with a pause after each, as a client on a slow link sends it.
  std::optional<std::size_t> bodyInPiecesOf;
};

struct Response {
  int exitStatus = -1;  // the exit code, or 128 + signal
  std::string page;     // standard output
  std::string log;      // standard error, "cgidemo[pid]: " made "cgidemo: "
  // The priority of each system-log entry, in order: "error" or "info" (as
  // the program handed it to syslog, seen by a recorder preloaded into it).
  std::vector<std::string> logPriorities;
};

// The environment a request runs with: request.environment, plus
// LD_LIBRARY_PATH for a fixture (last, so listings can be predicted).
std::vector<std::string> EffectiveEnvironment(const Request &request);

// With CGIDEMO_VALGRIND=1 in the environment the program runs under valgrind
// memcheck with a full leak check; any error or leak throws std::runtime_error
// with valgrind's report, and the LD_PRELOAD entry valgrind adds to the
// environment is taken out of the page.
Response Run(const Request &request);

// Whether runs go through valgrind (CGIDEMO_VALGRIND=1).
bool UnderValgrind();

// The log line for one entry as it reaches standard error.
std::string LogLine(const std::string &entry);

// page with the date text of the version line replaced by DATE, so pages can
// be compared byte for byte.
std::string WithoutDate(const std::string &page);

}  // namespace test
