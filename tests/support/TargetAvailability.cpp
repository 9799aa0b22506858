// Skips every test of a run whose target this machine cannot run, with the
// reason the target's set-up test found (a kernel without 32-bit support
// cannot start Wine's 32-bit loader). The skip names the reason in words
// that the registration's skip pattern looks for (tests/e2e/CMakeLists.txt),
// so ctest shows the tests as skipped rather than passed or failed.
#include <gtest/gtest.h>

#include "Target.h"

namespace {

class TargetAvailability : public testing::Environment {
 public:
  void SetUp() override {
    if (const auto reason = test::CurrentTarget().CannotRunReason())
      GTEST_SKIP() << "The target cannot run on this machine: " << *reason;
  }
};

const testing::Environment *const kTargetAvailability = testing::AddGlobalTestEnvironment(new TargetAvailability);

}  // namespace
