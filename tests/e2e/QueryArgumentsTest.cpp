// The query-string listing: the count GetCGIArgs returns, then one line per
// index of the list it filled, between two rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"
#include "TooLargeForValgrind.h"

namespace {

using namespace expected;
using test::LogLine;

struct ListCase : test::NamedRow {
  std::string fixture;  // empty: the real library
  std::string query;    // QUERY_STRING, set even when empty
  std::string listing;  // what follows the two input lines
  std::string log;
  std::string queryInPage = "";  // as the environment listing shows it, when that differs
};


class QueryListing : public testing::TestWithParam<ListCase> {};

TEST_P(QueryListing, ShowsTheListAsTheLibraryFilledIt) {
  const ListCase &c = GetParam();
  test::Request request;
  request.environment = {"CONTENT_LENGTH=15", "QUERY_STRING=" + c.query};
  request.body = "item=red+apples";
  request.fixture = c.fixture;
  const test::Response response = test::Run(request);
  std::map<std::string, std::string> inPage;
  if (!c.queryInPage.empty()) inPage["QUERY_STRING=" + c.query] = "QUERY_STRING=" + c.queryInPage;
  EXPECT_EQ(test::WithoutDate(response.page), Start() + LengthAndCommandLine("15") +
                                                  InputLines("red apples", "red+apples") + c.listing +
                                                  EnvironmentAndEnd(test::EffectiveEnvironment(request), inPage));
  EXPECT_EQ(response.log, c.log);
  EXPECT_EQ(response.exitStatus, 0);
}

const std::string kFixtureHead = QueryHead("q", "2");

INSTANTIATE_TEST_SUITE_P(
    Cases, QueryListing,
    testing::Values(
        ListCase{"Road", "", "a=1&b=2",
                 QueryHead("a=1&amp;b=2", "2") + ArgLine(0, "a=1") + ArgLine(1, "b=2") + Rule(), ""},
        ListCase{"EmptyQueryLeavesTheListEmpty", "", "", "", ""},
        ListCase{"EntriesAreNotDecoded", "", "x=%3Cb%3E+y&z", QueryHead("x=%3Cb%3E+y&amp;z", "2") +
                                                               ArgLine(0, "x=%3Cb%3E+y") + ArgLine(1, "z") + Rule(),
                 "", "x=%3Cb%3E+y&amp;z"},
        ListCase{"EmptyEntriesAreSkipped", "", "&a&&b&", QueryHead("&amp;a&amp;&amp;b&amp;", "2") +
                                                             ArgLine(0, "a") + ArgLine(1, "b") + Rule(),
                 "", "&amp;a&amp;&amp;b&amp;"},
        ListCase{"OnlySeparators", "", "&&&", QueryHead("&amp;&amp;&amp;", "0") + Rule(), "", "&amp;&amp;&amp;"},
        ListCase{"BoundsOneToTwo", "list_bounds_1_to_2", "q",
                 kFixtureHead + ArgLine(1, "first") + ArgLine(2, "second") + Rule(), ""},
        ListCase{"UpperBelowLower", "list_upper_below_lower", "q", kFixtureHead + Rule(), ""},
        // Stepping past 32767 overflows the index; the closing rule follows.
        ListCase{"UpperBound32767", "list_upper_32767", "q",
                 kFixtureHead + ArgLine(32765, "first") + ArgLine(32766, "second") + ArgLine(32767, "third") + Rule(),
                 LogLine(TrapEntry(6, "Overflow", 70))},
        ListCase{"ElementWithoutText", "list_element_without_text", "q",
                 kFixtureHead + ArgLine(0, "first") + ArgLine(2, "third") + Rule(),
                 LogLine(TrapEntry(13, "Type mismatch", 70))},
        ListCase{"IntegerElement", "list_integer_elements", "q",
                 kFixtureHead + ArgLine(0, "-42") + ArgLine(1, "second") + Rule(), ""},
        ListCase{"NotAnArray", "list_not_an_array", "q", kFixtureHead + Rule(),
                 LogLine(TrapEntry(13, "Type mismatch", 70))},
        ListCase{"BoundsBeyondSixteenBits", "list_bounds_beyond_16_bits", "q", kFixtureHead + Rule(),
                 LogLine(TrapEntry(6, "Overflow", 70))}),
    test::RowName());

// 40,000 entries: the 16-bit count stops at 32767 and the listing, whose
// upper bound does not fit 16 bits, ends at once. Windows holds at most 32767
// characters in one variable, so there the longest query a server can pass
// has 16384 entries, and every one of them is listed.
class LargeQueryListing : public test::TooLargeForValgrind {};

TEST_F(LargeQueryListing, FortyThousandEntries) {
  const int entries = test::WindowsBuild() ? 16384 : 40000;
  std::string query, queryInPage;
  for (int i = 0; i < entries; ++i) {
    query += (i ? "&" : "") + std::to_string(i % 10);
    queryInPage += (i ? "&amp;" : "") + std::to_string(i % 10);
  }
  test::Request request;
  request.environment = {"CONTENT_LENGTH=15", "QUERY_STRING=" + query};
  request.body = "item=red+apples";
  const test::Response response = test::Run(request);
  std::string listing = QueryHead(queryInPage, std::to_string(std::min(entries, 32767)));
  if (entries <= 32767)
    for (int i = 0; i < entries; ++i) listing += ArgLine(i, std::to_string(i % 10));
  listing += Rule();
  EXPECT_EQ(test::WithoutDate(response.page),
            Start() + LengthAndCommandLine("15") + InputLines("red apples", "red+apples") + listing +
                EnvironmentAndEnd(test::EffectiveEnvironment(request),
                                  {{"QUERY_STRING=" + query, "QUERY_STRING=" + queryInPage}}));
  EXPECT_EQ(response.log, entries > 32767 ? LogLine(TrapEntry(6, "Overflow", 70)) : "");
}

}  // namespace
