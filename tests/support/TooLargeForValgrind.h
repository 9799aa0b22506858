// The label of the tests that valgrind would take minutes over: requests
// with tens of thousands of entries. A test suite that derives its fixture
// from this is skipped in the valgrind run and runs everywhere else.
#pragma once

#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace test {

class TooLargeForValgrind : public testing::Test {
 protected:
  void SetUp() override {
    if (UnderValgrind()) GTEST_SKIP() << "tens of thousands of entries take minutes under valgrind";
  }
};

}  // namespace test
