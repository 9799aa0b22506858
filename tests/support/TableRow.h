// Names the rows of a parameterised GoogleTest table. A row type derives from
// test::NamedRow, so its name comes first in its braces:
//
//   struct BodyCase : test::NamedRow { std::string body; ... };
//   INSTANTIATE_TEST_SUITE_P(Cases, Body, testing::Values(BodyCase{"NoEquals", "hello", ...}),
//                            test::RowName());
//
// GoogleTest then prints a row by its name (the operator below, found
// through the base class), and test::RowName ends each test's name with it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace test {

struct NamedRow {
  const char *name;
};

inline std::ostream &operator<<(std::ostream &out, const NamedRow &row) { return out << row.name; }

// The last argument of INSTANTIATE_TEST_SUITE_P: the row's name.
struct RowName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row> &info) const {
    return info.param.name;
  }
};

}  // namespace test
