// How the program under test runs on one target: the Linux build directly,
// or a Windows build under Wine (64-bit or 32-bit). Everything that differs
// between them lives behind this type: the loader in front of the program,
// the Wine prefix, the environment the runner adds and the one the program
// then finds, the library's file name and the loader's reason texts, and
// where the log entries appear and how they read. ProgramRun only runs and
// collects.
//
// The target is chosen once, from CGIDEMO_TARGET in the test's environment:
// linux (the default), wine64 or wine32 (tests/e2e/CMakeLists.txt registers
// the tables once per target).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace test {

// How a target puts a run at a chosen moment (Request::clock).
enum class Clock {
  // faketime in front of the command: the program's own process reads the
  // time (Linux, and the 64-bit Windows build under Wine).
  Faked,
  // The clock of the guest the loader runs in, which its launcher sets from
  // CGIDEMO_GUEST_CLOCK for that run (the 32-bit build where the kernel
  // cannot run it); such runs run alone.
  Guest,
};

// What puts one run at seconds since 1970-01-01 00:00:00 UTC: the words in
// front of its command line and the entries added for its tools.
struct ClockSetting {
  std::vector<std::string> command;
  std::vector<std::string> environment;
};
ClockSetting ClockAt(Clock clock, std::int64_t seconds);

class Target {
 public:
  virtual ~Target() = default;

  // True for a Windows build.
  virtual bool Windows() const = 0;

  // The built program, the folder of a stand-in library and the program's
  // file in a folder.
  virtual std::string ProgramPath() const = 0;
  virtual std::string FixtureFolder(const std::string &name) const = 0;
  virtual std::string ProgramIn(const std::string &folder) const = 0;

  // The library's file name and the loader's reasons (see ProgramRun.h).
  virtual std::string LibraryName() const = 0;
  virtual std::string MissingLibraryReason() const = 0;
  virtual std::string NotALibraryReason(const std::string &fixture) const = 0;

  // The command line that starts program: the loader, if any, then the
  // program to start for the request (on Windows the copy beside a stand-in
  // library).
  virtual std::vector<std::string> Command(const Request &request) const = 0;

  // What the runner adds to a request's environment, seen by the program,
  // and what it adds for its own tools, taken out again before the program
  // lists it.
  virtual std::vector<std::string> AddedEnvironment(const Request &request) const = 0;
  virtual std::vector<std::string> ToolEnvironment() const = 0;

  // What the runner hands the program: the request's environment, then
  // AddedEnvironment.
  std::vector<std::string> GivenEnvironment(const Request &request) const;

  // The environment the program finds (see EffectiveEnvironment).
  virtual std::vector<std::string> EffectiveEnvironment(const Request &request) const = 0;

  // Standard error as the tables compare it, the log entries' types (from
  // the recorder's file on Linux, from standard error under Wine), and the
  // line one entry becomes (see LogLine).
  virtual std::string NormalisedLog(const std::string &log) const = 0;
  virtual std::vector<EntryType> LogTypes(const std::string &recorded, const std::string &log) const = 0;
  virtual std::string LogLine(const std::string &entry, EntryType type) const = 0;

  // Why this machine cannot run the target (a kernel without 32-bit
  // support cannot start Wine's 32-bit loader), as the set-up test found
  // it; nothing when it can.
  virtual std::optional<std::string> CannotRunReason() const = 0;

  // How a run is put at a chosen moment.
  virtual Clock RunClock() const = 0;
};

// The target of this test run, chosen from CGIDEMO_TARGET.
const Target &CurrentTarget();

}  // namespace test
