// The posted input: CONTENT_LENGTH, the body, the value after the first "="
// and its two echoes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <optional>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"

namespace {

using namespace expected;
using test::LogLine;

const std::string kRoadBody = "item=red+apples";

std::string RoadListing() { return QueryHead("a=1&amp;b=2", "2") + ArgLine(0, "a=1") + ArgLine(1, "b=2") + Rule(); }

// ---- CONTENT_LENGTH -------------------------------------------------------

struct LengthCase : test::NamedRow {
  std::optional<std::string> contentLength;  // nullopt: not set at all
  std::string shownLength;                   // empty: the no-body page is expected
  std::string log;
};


class ContentLength : public testing::TestWithParam<LengthCase> {};

TEST_P(ContentLength, DecidesBetweenTheNoBodyPageAndTheBody) {
  const LengthCase &c = GetParam();
  test::Request request;
  if (c.contentLength) request.environment.push_back("CONTENT_LENGTH=" + *c.contentLength);
  request.environment.push_back(kRoadQuery);
  request.body = kRoadBody;
  const test::Response response = test::Run(request);
  const std::string page =
      c.shownLength.empty()
          ? Start() + NoBodyExplanation()
          : Start() + LengthAndCommandLine(c.shownLength) + InputLines("red apples", "red+apples") + RoadListing() +
                EnvironmentAndEnd(test::EffectiveEnvironment(request));
  EXPECT_EQ(test::WithoutDate(response.page), page);
  EXPECT_EQ(response.log, c.log);
  EXPECT_EQ(response.exitStatus, 0);
}

const std::string kMismatch = LogLine(TrapEntry(13, "Type mismatch", 20));
const std::string kOverflow = LogLine(TrapEntry(6, "Overflow", 20));

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLength,
    testing::Values(LengthCase{"NotSet", std::nullopt, "", ""}, LengthCase{"Empty", "", "", ""},
                    LengthCase{"Zero", "0", "", ""}, LengthCase{"MinusOne", "-1", "", ""},
                    LengthCase{"Lowest", "-2147483648", "", ""}, LengthCase{"Letters", "abc", "", kMismatch},
                    LengthCase{"Blanks", "   ", "", kMismatch}, LengthCase{"Fraction", "1.5", "", kMismatch},
                    LengthCase{"Exponent", "1e3", "", kMismatch}, LengthCase{"Hex", "0x10", "", kMismatch},
                    LengthCase{"TrailingLetters", "15abc", "", kMismatch},
                    LengthCase{"BlankAfterSign", "- 5", "", kMismatch}, LengthCase{"SignOnly", "+", "", kMismatch},
                    LengthCase{"JustAboveRange", "2147483648", "", kOverflow},
                    LengthCase{"JustBelowRange", "-2147483649", "", kOverflow},
                    LengthCase{"FortyDigits", std::string(40, '9'), "", kOverflow},
                    LengthCase{"Plain", "15", "15", ""}, LengthCase{"BlanksAround", " \t15 ", "15", ""},
                    LengthCase{"PlusSign", "+15", "15", ""}, LengthCase{"LeadingZeros", "00015", "15", ""},
                    // Claims 2 GiB, sends 15 bytes: reads what came.
                    LengthCase{"LargestClaim", "2147483647", "2147483647", ""}),
    test::RowName());

TEST(ContentLength, ShorterThanTheBodyReadsOnlyThatMuch) {
  test::Request request;
  request.environment = {"CONTENT_LENGTH=8", kRoadQuery};
  request.body = kRoadBody;
  const test::Response response = test::Run(request);
  EXPECT_EQ(test::WithoutDate(response.page), Start() + LengthAndCommandLine("8") + InputLines("red", "red") +
                                                  RoadListing() + EnvironmentAndEnd(test::EffectiveEnvironment(request)));
}

// ---- the posted value ---------------------------------------------------

struct BodyCase : test::NamedRow {
  std::string body;
  std::optional<std::string> decoded;  // nullopt: nothing input
  std::string raw;
};


class PostedValue : public testing::TestWithParam<BodyCase> {};

TEST_P(PostedValue, IsTheTextAfterTheFirstEqualsSign) {
  const BodyCase &c = GetParam();
  test::Request request;
  request.environment = {"CONTENT_LENGTH=" + std::to_string(c.body.size()), kRoadQuery};
  request.body = c.body;
  const test::Response response = test::Run(request);
  std::string page = Start() + LengthAndCommandLine(std::to_string(c.body.size()));
  page += c.decoded ? InputLines(*c.decoded, c.raw) + RoadListing() : NothingInput();
  page += EnvironmentAndEnd(test::EffectiveEnvironment(request));
  EXPECT_EQ(test::WithoutDate(response.page), page);
  EXPECT_EQ(response.log, "");
}

std::string EveryByteButNul() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Bytes first to last, each once.
std::string Bytes(int first, int last) {
  std::string bytes;
  for (int b = first; b <= last; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Every byte but NUL as the page shows it, raw and decoded (where the + is a
// blank; the % before & starts no escape).
const std::string kEveryByteRaw =
    Bytes(0x01, 0x21) + "&quot;" + Bytes(0x23, 0x25) + "&amp;&#39;" + Bytes(0x28, 0x3B) + "&lt;=&gt;" + Bytes(0x3F, 0xFF);
const std::string kEveryByteDecoded = Bytes(0x01, 0x21) + "&quot;" + Bytes(0x23, 0x25) + "&amp;&#39;" +
                                      Bytes(0x28, 0x2A) + " " + Bytes(0x2C, 0x3B) + "&lt;=&gt;" + Bytes(0x3F, 0xFF);

INSTANTIATE_TEST_SUITE_P(
    Cases, PostedValue,
    testing::Values(BodyCase{"Road", kRoadBody, "red apples", "red+apples"},
                    BodyCase{"OnlyTheFirstEqualsSplits", "a=1&b=2", "1&amp;b=2", "1&amp;b=2"},
                    BodyCase{"NoEqualsSign", "hello", "hello", "hello"},
                    BodyCase{"NothingAfterEquals", "name=", std::nullopt, ""},
                    BodyCase{"EqualsAlone", "=", std::nullopt, ""},
                    BodyCase{"PercentEscapes", "v=caf%C3%A9+%26+cr%e8me", "caf\xC3\xA9 &amp; cr\xE8me",
                             "caf%C3%A9+%26+cr%e8me"},
                    BodyCase{"MalformedEscapesStay", "v=%zz%4%", "%zz%4%", "%zz%4%"},
                    // A decoded NUL must not cut the line short.
                    BodyCase{"EncodedNul", "v=a%00b", "a&#xFFFD;b", "a%00b"},
                    // A raw NUL reaches URLDecode as the end of its text.
                    BodyCase{"RawNul", std::string("v=ab\0cd", 7), "ab", "ab&#xFFFD;cd"},
                    BodyCase{"EveryByte", "v=" + EveryByteButNul(), kEveryByteDecoded, kEveryByteRaw},
                    // One byte: a read that stops a byte short loses all of it.
                    BodyCase{"OneByte", "x", "x", "x"},
                    BodyCase{"EqualsAt32766", std::string(32765, 'a') + "=v", "v", "v"}),
    test::RowName());

// ---- a body that arrives in pieces ----------------------------------------

// The texts are made only in the test that runs the row: every start of the
// tables (one a test) registers every row, under emulation too.
struct PiecesCase : test::NamedRow {
  std::function<std::string()> body;  // exactly CONTENT_LENGTH bytes
  std::size_t piece;
  std::function<std::string()> decoded, raw;
};

std::function<std::string()> Text(std::string text) {
  return [text] { return text; };
}


class BodyInPieces : public testing::TestWithParam<PiecesCase> {};

TEST_P(BodyInPieces, IsReadWholeUpToItsLength) {
  const PiecesCase &c = GetParam();
  const std::string body = c.body();
  test::Request request;
  request.environment = {"CONTENT_LENGTH=" + std::to_string(body.size()), kRoadQuery};
  request.body = body;
  request.bodyInPiecesOf = c.piece;
  const test::Response response = test::Run(request);
  EXPECT_EQ(test::WithoutDate(response.page), Start() + LengthAndCommandLine(std::to_string(body.size())) +
                                                  InputLines(c.decoded(), c.raw()) + RoadListing() +
                                                  EnvironmentAndEnd(test::EffectiveEnvironment(request)));
  EXPECT_EQ(response.log, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyInPieces,
    testing::Values(PiecesCase{"ThreePieces", Text(kRoadBody), 5, Text("red apples"), Text("red+apples")},
                    PiecesCase{"ByteByByte", Text(kRoadBody), 1, Text("red apples"), Text("red+apples")},
                    PiecesCase{"LargeInFourPieces", [] { return "v=" + std::string(200000, 'a'); }, 60000,
                               [] { return std::string(200000, 'a'); }, [] { return std::string(200000, 'a'); }}),
    test::RowName());

// The "=" position is a 16-bit number of characters: from position 32767 on
// it fails and the whole body is the value. Characters are those of the
// locale's character set on Linux and of the system code page on Windows,
// which Wine takes from the locale's name: 1252 (a byte is a character) for
// C.UTF-8, 932 (Shift JIS, double-byte) for ja_JP.UTF-8. Wine takes the
// system's from LC_CTYPE and the user's from LC_MESSAGES, so the two can
// differ; the system's counts.
struct FarEqualsCase : test::NamedRow {
  std::vector<std::string> locale;  // LC_ entries
  std::string unit;     // what precedes the "=": this text,
  int times;            // this many times (made in the test that runs the row)
  bool whole;           // the whole body is the value (and one entry at line 60)
  bool wholeOnWindows;  // the same for the Windows build
};


class FarEqualsSign : public testing::TestWithParam<FarEqualsCase> {};

std::string Repeated(const std::string &unit, int times) {
  std::string text;
  text.reserve(unit.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

TEST_P(FarEqualsSign, PastTheSixteenBitRangeKeepsTheWholeBody) {
  const FarEqualsCase &c = GetParam();
  const std::string body = Repeated(c.unit, c.times) + "=v";
  test::Request request;
  request.environment = {"CONTENT_LENGTH=" + std::to_string(body.size())};
  request.environment.insert(request.environment.end(), c.locale.begin(), c.locale.end());
  request.body = body;
  const test::Response response = test::Run(request);
  const bool whole = test::WindowsBuild() ? c.wholeOnWindows : c.whole;
  const std::string value = whole ? body : "v";  // the bodies hold no markup
  EXPECT_EQ(test::WithoutDate(response.page), Start() + LengthAndCommandLine(std::to_string(body.size())) +
                                                  InputLines(value, value) + EnvironmentAndEnd(test::EffectiveEnvironment(request)));
  EXPECT_EQ(response.log, whole ? LogLine(TrapEntry(6, "Overflow", 60)) : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarEqualsSign,
    testing::Values(FarEqualsCase{"At32767", {}, "a", 32766, true, true},
                    FarEqualsCase{"At40000", {}, "a", 39999, true, true},
                    // Two-byte characters: in UTF-8 the "=" is character 20001
                    // of the body, in the C locale (and code page 1252) byte
                    // 40001.
                    FarEqualsCase{"Utf8CountsCharacters", {"LC_ALL=C.UTF-8"}, "\xC3\xA9", 20000, false, true},
                    FarEqualsCase{"CLocaleCountsBytes", {"LC_ALL=C"}, "\xC3\xA9", 20000, true, true},
                    // Each invalid byte counts as one character.
                    FarEqualsCase{"InvalidBytesCountOneEach", {"LC_ALL=C.UTF-8"}, "\xFF", 32766, true,
                                  true},
                    FarEqualsCase{"InvalidBytesBelowTheLimit", {"LC_ALL=C.UTF-8"}, "\xFF", 32765, false,
                                  false},
                    // Shift JIS: characters of two bytes each (on Linux the
                    // bytes are no UTF-8, so each counts as one).
                    FarEqualsCase{"DoubleByteCodePageCountsCharacters", {"LC_ALL=ja_JP.UTF-8"},
                                  "\x82\xA0", 20000, true, false},
                    // The system's code page double-byte, the user's not, and
                    // the other way round.
                    FarEqualsCase{"SystemCodePageDoubleByte", {"LC_CTYPE=ja_JP.UTF-8", "LC_MESSAGES=en_US.UTF-8"},
                                  "\x82\xA0", 20000, true, false},
                    FarEqualsCase{"UserCodePageDoubleByte", {"LC_CTYPE=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"},
                                  "\x82\xA0", 20000, true, true}),
    test::RowName());

TEST(CommandLine, IsTheArgumentsJoinedByBlanks) {
  test::Request request;
  request.environment = {"CONTENT_LENGTH=15"};
  request.arguments = {"index", "query", "words"};
  request.body = kRoadBody;
  const test::Response response = test::Run(request);
  EXPECT_EQ(test::WithoutDate(response.page), Start() + LengthAndCommandLine("15", "index query words") +
                                                  InputLines("red apples", "red+apples") +
                                                  EnvironmentAndEnd(test::EffectiveEnvironment(request)));
}

TEST(PostedBody, ClosedStandardInputMeansNothingInput) {
  test::Request request;
  request.environment = {"CONTENT_LENGTH=15"};
  request.closeStandardInput = true;
  const test::Response response = test::Run(request);
  EXPECT_EQ(test::WithoutDate(response.page),
            Start() + LengthAndCommandLine("15") + NothingInput() + EnvironmentAndEnd(test::EffectiveEnvironment(request)));
  EXPECT_EQ(response.log, "");
}

}  // namespace
