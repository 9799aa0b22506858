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

void ExpectListing(const ListCase &c) {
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

TEST_P(QueryListing, ShowsTheListAsTheLibraryFilledIt) { ExpectListing(GetParam()); }

// Lists of shapes only Windows' OLE Automation has. tests/e2e/CMakeLists.txt
// registers them for the Windows runs only; run by hand elsewhere they say
// why they do not apply.
class WindowsQueryListing : public QueryListing {
 protected:
  void SetUp() override {
    if (!test::WindowsBuild()) GTEST_SKIP() << "VARIANTs of every kind and UTF-16 text exist on Windows only";
  }
};

TEST_P(WindowsQueryListing, ShowsTheListAsTheLibraryFilledIt) { ExpectListing(GetParam()); }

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
                 LogLine(TrapEntry(6, "Overflow", 70))},
        // On Windows a typed string array (VT_ARRAY|VT_BSTR) in code page
        // 1252; elsewhere the same bytes as text.
        ListCase{"StringArray", "list_string_array", "q",
                 kFixtureHead + ArgLine(0, "caf\xe9 cr\xe8me") + ArgLine(1, "&lt;b&gt;\xa3 5&lt;/b&gt;") + Rule(), ""},
        // On Windows a typed array of Longs (VT_ARRAY|VT_I4).
        ListCase{"IntegerArrayFromOne", "list_integer_array_from_1", "q",
                 kFixtureHead + ArgLine(1, "-42") + ArgLine(2, "0") + ArgLine(3, "2147483647") + Rule(), ""}),
    test::RowName());

// Each element as Basic's CStr gives it in the English (United States)
// settings Wine runs with, in code page 1252: a character the code page
// lacks is its default character "?", never a look-alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsQueryListing,
    testing::Values(
        ListCase{"MixedVariants", "list_mixed_variants", "q",
                 kFixtureHead + ArgLine(0, "7") + ArgLine(1, "2.5") + ArgLine(2, "True") + ArgLine(3, "x") +
                     ArgLine(4, "12345.6789") + ArgLine(5, "1/2/2024 3:04:05 AM") + ArgLine(6, "") +
                     ArgLine(7, "255") + ArgLine(8, "False") + Rule(),
                 ""},
        ListCase{"Utf16Strings", "list_utf16_strings", "q",
                 kFixtureHead + ArgLine(0, "\x80 \x93quoted\x94") + ArgLine(1, "?b?") + ArgLine(2, "?\xe9") +
                     ArgLine(3, "\xff\x9f") + Rule(),
                 ""}),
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
