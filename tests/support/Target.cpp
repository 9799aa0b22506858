#include "Target.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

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
  if (name == "wine64") return std::make_unique<WineTarget>(CGIDEMO_WINE64, CGIDEMO_WINDOWS_X64, CGIDEMO_WINE64_PREFIX);
  if (name == "wine32") return std::make_unique<WineTarget>(CGIDEMO_WINE32, CGIDEMO_WINDOWS_X86, CGIDEMO_WINE32_PREFIX,
                                                               CGIDEMO_WINE32_LAUNCHER);
  throw std::runtime_error("CGIDEMO_TARGET is linux, wine64 or wine32, not " + name);
}

}  // namespace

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
