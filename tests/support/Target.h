// How the program under test runs in this test's run (tests/runs.cmake): a
// Linux or a Windows build, under a loader or not, maybe through a launcher
// that runs the loader elsewhere. Everything that differs between
// the runs lives here: the loader in front of the program, the environment
// the run adds, the file names and the loader's reason texts, and where the
// log entries appear and how they read. ProgramRun only runs and collects.
//
// The run is plain data: its row of the runs table, handed over by the
// test's registration in the environment as CGIDEMO_<COLUMN> entries. The
// columns are described once, in tests/runs.cmake (run_environment lists
// the entries).
// What depends on the kind of build is constant data too (Platform), but
// for reading the log and finding the environment the program is given,
// which are functions of the platform (LinuxTarget.cpp, WineTarget.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace test {

struct Target;

// How a run is put at a chosen moment (Request::clock), the run's CLOCK.
enum class Clock {
  // faketime: faketime in front of the command, so the program's own process
  // reads the time (the program run here, directly or under a loader).
  Faked,
  // guest: the clock of the guest machine the program runs in, which
  // clock_at (clock_at.c), started there in front of the program, sets for
  // the program's run and sets back; such tests run alone
  // (tests/e2e/CMakeLists.txt).
  Guest,
  // none: the run cannot be put at a chosen moment (tests/runs.cmake says
  // why); a test that asks for one skips.
  None,
};

// What puts one run at seconds since 1970-01-01 00:00:00 UTC: the words in
// front of its command line (behind the launcher, where the run has one)
// and the entries added for its tools.
struct ClockSetting {
  std::vector<std::string> command;
  std::vector<std::string> environment;
};
ClockSetting ClockAt(Clock clock, std::int64_t seconds);

struct Platform {
  bool windows;
  // The program's file, in cgi-bin/ and in a fixture's folder, and the
  // library's.
  const char *programFile;
  const char *libraryFile;
  // How the program finds a stand-in library in a fixture's folder: through
  // this variable naming the folder, or, when empty, as the copy of the
  // program in that folder (the loader searches the program's own folder
  // first).
  const char *libraryPathVariable;
  // The loader's reason for a library that is nowhere on the search path,
  // and for a file that is no library, after the file's name, which the
  // loader gives with its folder or alone.
  const char *missingLibraryReason;
  const char *notALibraryReason;
  bool reasonNamesFolder;

  // A library preloaded into the program that notes each log entry's
  // priority (log_recorder.c, built with the runner for its machine), or
  // empty.
  const char *logRecorder;

  // The environment the program finds (see EffectiveEnvironment).
  std::vector<std::string> (*effectiveEnvironment)(const Target &target, const Request &request);
  // Standard error as the tables compare it, the log entries' types (read
  // from standard error: the recorder's lines on Linux, Wine's traces), and
  // the line one entry becomes (see LogLine).
  std::string (*normalisedLog)(const std::string &log);
  std::vector<EntryType> (*logTypes)(const std::string &standardError);
  std::string (*logLine)(const std::string &entry, EntryType type);
};

extern const Platform kLinux;
extern const Platform kWindows;

struct Target {
  std::string run;
  const Platform *platform = &kLinux;
  std::string build;
  // The launcher, which runs what follows it elsewhere (a guest machine),
  // and the loader in front of the program; each empty where the run has
  // none.
  std::vector<std::string> launcher;
  std::vector<std::string> loader;
  // NAME=value entries the run adds to every request's environment.
  std::vector<std::string> environment;
  // Entries for the runner's own tools (the log recorder, Platform::logRecorder),
  // which take them out again before the program lists its environment.
  std::vector<std::string> toolEnvironment;
  // How a run is put at a chosen moment.
  Clock clock = Clock::Faked;
  std::string skip;
};

// This test's run, read from the environment once. Without CGIDEMO_RUN its
// run is empty: the tests can be listed but not run (kNoRun says why).
const Target &CurrentTarget();
inline constexpr const char *kNoRun =
    "CGIDEMO_RUN is not set: a test's registration hands it its run (tests/runs.cmake); run the test through ctest "
    "(ctest -R <test> -V shows its environment)";

// What the runner hands the program: the request's environment, then what
// the run adds, then, for a stand-in library found through a variable, that
// variable (last, so listings can be predicted).
std::vector<std::string> GivenEnvironment(const Request &request);

// The command line that starts the program for a request where it runs:
// the loader, then the program (on Windows the copy beside a stand-in
// library). The launcher, if any, comes in front of it (ProgramRun).
std::vector<std::string> Command(const Request &request);

}  // namespace test
