#include "Target.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace test {
namespace {

std::string Setting(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The run as the registration hands it over (tests/runs.cmake, run_environment).
Target ReadTarget() {
  Target target;
  target.run = Setting("CGIDEMO_RUN");
  // Listing the tests (gtest_discover_tests) needs no run; running one
  // fails, saying why (RunMain.cpp, Run).
  if (target.run.empty()) return target;
  const std::string platform = Setting("CGIDEMO_PLATFORM");
  if (platform == "windows")
    target.platform = &kWindows;
  else if (platform != "linux")
    throw std::runtime_error("CGIDEMO_PLATFORM is linux or windows, not '" + platform + "'");
  target.build = Setting("CGIDEMO_BUILD");
  if (target.build.empty()) throw std::runtime_error("CGIDEMO_BUILD is not set");
  if (const std::string launcher = Setting("CGIDEMO_LAUNCHER"); !launcher.empty()) target.launcher = {launcher};
  if (const std::string loader = Setting("CGIDEMO_LOADER"); !loader.empty()) target.loader = {loader};
  std::istringstream names(Setting("CGIDEMO_ADDED"));
  for (std::string name; names >> name;) {
    if (std::getenv(name.c_str()) == nullptr) throw std::runtime_error("CGIDEMO_ADDED names " + name + ", which is not set");
    target.environment.push_back(name + "=" + Setting(name.c_str()));
  }
  // A library preloaded into the program for the runner (the log recorder).
  if (const std::string recorder = target.platform->logRecorder; !recorder.empty())
    target.toolEnvironment.push_back("LD_PRELOAD=" + recorder);
  const std::string clock = Setting("CGIDEMO_CLOCK");
  if (clock == "guest")
    target.clock = Clock::Guest;
  else if (clock == "none")
    target.clock = Clock::None;
  else if (clock != "faketime")
    throw std::runtime_error("CGIDEMO_CLOCK is faketime, guest or none, not '" + clock + "'");
  target.skip = Setting("CGIDEMO_SKIP");
  return target;
}

}  // namespace

// faketime's clock runs on from the moment. Its monotonic clock and the
// file times it would shift stay real: Wine would otherwise take its own
// files for newer than the prefix and update the prefix in the run.
ClockSetting ClockAt(Clock clock, std::int64_t seconds) {
  const std::string moment = std::to_string(seconds);
  if (clock == Clock::Guest) return {{CGIDEMO_CLOCK_AT, moment}, {}};
  if (clock == Clock::None) throw std::runtime_error("this run cannot be put at a chosen moment (CLOCK none)");
  if (std::string(CGIDEMO_FAKETIME_PROGRAM).empty())
    throw std::runtime_error("faketime was not found at configure time");
  return {{CGIDEMO_FAKETIME_PROGRAM, "--exclude-monotonic", std::string("@").append(moment)}, {"NO_FAKE_STAT=1"}};
}

const Target &CurrentTarget() {
  static const Target target = ReadTarget();
  return target;
}

std::vector<std::string> GivenEnvironment(const Request &request) {
  const Target &target = CurrentTarget();
  std::vector<std::string> environment = request.environment;
  environment.insert(environment.end(), target.environment.begin(), target.environment.end());
  const std::string variable = target.platform->libraryPathVariable;
  if (!request.fixture.empty() && !variable.empty())
    environment.push_back(variable + "=" + FixtureFolder(request.fixture));
  return environment;
}

// Without a variable to name the fixture's folder, the program finds a
// stand-in library beside it: the fixture's folder holds a copy of the
// program, which runs in its place.
std::vector<std::string> Command(const Request &request) {
  const Target &target = CurrentTarget();
  std::vector<std::string> command = target.loader;
  const bool besideFixture = !request.fixture.empty() && std::string(target.platform->libraryPathVariable).empty() &&
                             request.program == ProgramPath();
  command.push_back(besideFixture ? ProgramIn(FixtureFolder(request.fixture)) : request.program);
  return command;
}

}  // namespace test
