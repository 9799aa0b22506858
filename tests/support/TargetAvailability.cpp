// Skips every test of a run this machine cannot run, with the reason its
// registration gives (a kernel without 32-bit support cannot start Wine's
// 32-bit loader). GoogleTest reports each test "[  SKIPPED ]", which
// gtest_discover_tests makes ctest count as skipped. Without a run at all
// the tests fail, saying so.
#include <gtest/gtest.h>

#include "Target.h"

namespace {

class TargetAvailability : public testing::Environment {
 public:
  void SetUp() override {
    const test::Target &target = test::CurrentTarget();
    if (target.run.empty()) GTEST_FAIL() << test::kNoRun;
    if (!target.skip.empty()) GTEST_SKIP() << "The run " << target.run << " is skipped: " << target.skip;
  }
};

const testing::Environment *const kTargetAvailability = testing::AddGlobalTestEnvironment(new TargetAvailability);

}  // namespace
