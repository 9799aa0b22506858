// The main of the end-to-end tests. A run this machine cannot run (a kernel
// without 32-bit support cannot start Wine's 32-bit loader) ends each of its
// tests at once with the code 77 and the reason its registration gives on
// standard output, which ctest shows as skipped (SKIP_RETURN_CODE). Without
// a run at all the tests fail, saying so. Listing the tests needs no run.
#include <gtest/gtest.h>

#include <iostream>

#include "Target.h"

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    const test::Target &target = test::CurrentTarget();
    if (target.run.empty()) {
      std::cout << test::kNoRun << "\n";
      return 1;
    }
    if (!target.skip.empty()) {
      std::cout << "The run " << target.run << " is skipped: " << target.skip << "\n";
      return 77;
    }
  }
  return RUN_ALL_TESTS();
}
