#include "Target.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "LinuxTarget.h"
#include "WineTarget.h"

namespace test {
namespace {

std::unique_ptr<Target> ChosenTarget() {
  const char *setting = std::getenv("CGIDEMO_TARGET");
  const std::string name = setting != nullptr ? setting : "linux";
  if (name == "linux") return std::make_unique<LinuxTarget>();
  // The loaders and folders are set by CMake (empty when tests/windows
  // found no tools).
  if (name == "wine64")
    return std::make_unique<WineTarget>(CGIDEMO_WINE64, CGIDEMO_WINDOWS_X64, CGIDEMO_WINE64_PREFIX, Clock::Faked);
  if (name == "wine32")
    return std::make_unique<WineTarget>(CGIDEMO_WINE32, CGIDEMO_WINDOWS_X86, CGIDEMO_WINE32_PREFIX, Clock::Guest);
  throw std::runtime_error("CGIDEMO_TARGET is linux, wine64 or wine32, not " + name);
}

}  // namespace

// faketime's clock runs on from the moment. Its monotonic clock and the
// file times it would shift stay real: Wine would otherwise take its own
// files for newer than the prefix and update the prefix in the run.
ClockSetting ClockAt(Clock clock, std::int64_t seconds) {
  const std::string moment = std::to_string(seconds);
  if (clock == Clock::Guest) return {{}, {std::string("CGIDEMO_GUEST_CLOCK=").append(moment)}};
  if (std::string(CGIDEMO_FAKETIME_PROGRAM).empty())
    throw std::runtime_error("faketime was not found at configure time");
  return {{CGIDEMO_FAKETIME_PROGRAM, "--exclude-monotonic", std::string("@").append(moment)}, {"NO_FAKE_STAT=1"}};
}

std::vector<std::string> Target::GivenEnvironment(const Request &request) const {
  std::vector<std::string> environment = request.environment;
  const std::vector<std::string> added = AddedEnvironment(request);
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

const Target &CurrentTarget() {
  static const std::unique_ptr<Target> target = ChosenTarget();
  return *target;
}

}  // namespace test
