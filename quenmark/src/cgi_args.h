// Splitting a query string into its entries.
#pragma once

#include <string_view>
#include <vector>

namespace quenmark {

// The &-separated entries of query, in order, empty entries skipped.
std::vector<std::string_view> SplitCGIArgs(std::string_view query);

}  // namespace quenmark
