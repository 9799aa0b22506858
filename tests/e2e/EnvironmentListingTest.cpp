// The environment listing: every entry in the environment's own order, then
// a line with "<br>" alone, then the page end.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"
#include "TooLargeForValgrind.h"

namespace {

using namespace expected;
using test::LogLine;

TEST(EnvironmentListing, ThreeVariablesGiveFourLines) {
  test::Request request;
  request.environment = {"CONTENT_LENGTH=6", "B=2", "A=1"};
  request.body = "item=v";
  const test::Response response = test::Run(request);
  // What the platform adds follows (under Wine, its own variables).
  const std::vector<std::string> seen = test::EffectiveEnvironment(request);
  const std::vector<std::string> added(seen.begin() + 3, seen.end());
  EXPECT_EQ(test::WithoutDate(response.page),
            Start() + LengthAndCommandLine("6") + InputLines("v", "v") + EnvironmentHeading() +
                "CONTENT_LENGTH=6<br>\nB=2<br>\nA=1<br>\n" + EnvironmentEntries(added) + PageEnd());
  EXPECT_EQ(response.log, "");
}

// Values beyond ASCII, handed to the program in UTF-8 (the runner's locale,
// C.UTF-8). Linux lists the bytes as they came. On Windows the program reads
// UTF-16 and lists the system code page, 1252 in that locale: a character
// 1252 has is its byte there, one it lacks is its default character "?",
// never a look-alike that changes what the page says ("<" for a fullwidth
// "<", "a" for "a" with a macron).
struct TextCase : test::NamedRow {
  std::string value;           // UTF-8
  std::string shownOnWindows;  // code page 1252
};

class EnvironmentText : public testing::TestWithParam<TextCase> {};

TEST_P(EnvironmentText, IsListedInTheSystemCodePage) {
  const TextCase &c = GetParam();
  test::Request request;
  request.environment = {"CONTENT_LENGTH=6", "LANG=C.UTF-8"};
  // What the platform adds, asked with ASCII entries only.
  const std::vector<std::string> seen = test::EffectiveEnvironment(request);
  const std::vector<std::string> added(seen.begin() + 2, seen.end());
  request.environment.push_back("TEXT=" + c.value);
  request.body = "item=v";
  const test::Response response = test::Run(request);
  std::vector<std::string> listed = request.environment;
  listed.insert(listed.end(), added.begin(), added.end());
  const std::string shown = test::WindowsBuild() ? c.shownOnWindows : c.value;
  EXPECT_EQ(test::WithoutDate(response.page), Start() + LengthAndCommandLine("6") + InputLines("v", "v") +
                                                  EnvironmentAndEnd(listed, {{"TEXT=" + c.value, "TEXT=" + shown}}));
  EXPECT_EQ(response.log, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentText,
    testing::Values(TextCase{"AccentedLetter", "caf\xc3\xa9", "caf\xe9"},
                    TextCase{"FullwidthLessThan", "\xef\xbc\x9c" "b\xef\xbc\x9e", "?b?"},
                    TextCase{"LetterWithMacron", "\xc4\x81\xc3\xa9", "?\xe9"},
                    TextCase{"EuroAndQuotes", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d", "\x80 \x93q\x94"}),
    test::RowName());

// Past position 32767 the 16-bit position counter overflows: with 32766
// variables the empty entry's line is still written, then the page ends.
// The count includes the variables the platform adds.
//
// Windows limits each variable to 32767 characters, not their number or the
// block's size, so a 32-bit program can be handed this many. Wine's 32-bit
// loader, though, dies of a segmentation fault on its own stack, before any
// Windows code runs, for some layouts of a block this large (with values of
// one character, at 32766 entries but not at 32765 or 32807; the kernel logs
// a write just below the stack pointer in ntdll.so). Its start-up reserves
// the address space from 64 to 128 KiB below where its stack then is, so the
// stack can hardly grow, and the block's size moves that line. So where a Windows
// build's loader dies that way (128 + SIGSEGV: the Unix process, not the
// Windows program, whose faults Wine turns into exit codes), the same count
// of entries is taken again with longer values (which lengths die varies
// from run to run, so several are tried).
class LargeEnvironmentListing : public test::TooLargeForValgrind {};

TEST_F(LargeEnvironmentListing, CounterOverflowEndsTheListing) {
  constexpr int kLoaderDied = 128 + 11;
  const std::size_t added = test::EffectiveEnvironment(test::Request{}).size();
  for (std::size_t count : {32765u, 32766u}) {
    std::optional<test::Response> response;
    std::vector<std::string> seen;
    for (std::string value = "x"; !response && value.size() <= 8; value += "x") {
      test::Request request;
      request.environment = {"CONTENT_LENGTH=6"};
      for (std::size_t i = 1 + added; i < count; ++i) request.environment.push_back("V" + std::to_string(i) + "=" + value);
      request.body = "item=v";
      test::Response run = test::Run(request);
      if (test::WindowsBuild() && run.exitStatus == kLoaderDied) continue;
      try {
        seen = test::EffectiveEnvironment(request);
      } catch (const std::runtime_error &) {
        if (test::WindowsBuild()) continue;
        throw;
      }
      response = std::move(run);
    }
    ASSERT_TRUE(response) << "the loader died with " << count << " variables of every length tried";
    ASSERT_EQ(seen.size(), count);
    EXPECT_EQ(test::WithoutDate(response->page),
              Start() + LengthAndCommandLine("6") + InputLines("v", "v") + EnvironmentAndEnd(seen))
        << count << " variables";
    EXPECT_EQ(response->log, count == 32766 ? LogLine(TrapEntry(6, "Overflow", 80)) : "") << count << " variables";
  }
}

TEST_F(LargeEnvironmentListing, LargeEnvironmentIsListedWhole) {
  test::Request request;
  request.environment = {"CONTENT_LENGTH=6", "BIG=" + std::string(100 * 1024, 'b')};
  std::map<std::string, std::string> inPage;
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    request.environment.push_back("VAR" + n + "=<" + n + ">");
    inPage["VAR" + n + "=<" + n + ">"] = "VAR" + n + "=&lt;" + n + "&gt;";
  }
  request.body = "item=v";
  const test::Response response = test::Run(request);
  EXPECT_EQ(test::WithoutDate(response.page), Start() + LengthAndCommandLine("6") + InputLines("v", "v") +
                                                  EnvironmentAndEnd(test::EffectiveEnvironment(request), inPage));
  EXPECT_EQ(response.log, "");
}

TEST(EnvironmentListing, NoBodyPageHasNoListingAndNoPageEnd) {
  test::Request request;
  request.environment = {"A=1"};
  const test::Response response = test::Run(request);
  EXPECT_EQ(test::WithoutDate(response.page), Start() + NoBodyExplanation());
}

}  // namespace
