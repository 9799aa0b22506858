#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "BlockEdgeInputs.h"
#include "BlockWidths.h"
#include "ReferenceText.h"
#include "cpu/widest_first.h"
#include "quenmark.h"
#include "url_codec.h"
#include "url_decode_loops.h"

namespace {

struct DecodeCase {
  std::string encoded;
  std::string decoded;
};

class URLDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(URLDecoding, ResolvesEscapesAndKeepsMalformedOnes) {
  EXPECT_EQ(quenmark::DecodeURL(GetParam().encoded), GetParam().decoded);
  // The exported entry gives the same bytes as a counted string.
  CountedString result = URLDecode(GetParam().encoded.c_str());
  EXPECT_EQ(std::string(result ? result : "", CountedStringLength(result)), GetParam().decoded);
  CountedStringFree(result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, URLDecoding,
    testing::Values(DecodeCase{"", ""}, DecodeCase{"red+apples", "red apples"}, DecodeCase{"%41%62c", "Abc"},
                    DecodeCase{"%e8%E8", "\xE8\xE8"}, DecodeCase{"%2B+", "+ "},
                    DecodeCase{"a%00b", std::string("a\0b", 3)}, DecodeCase{"%", "%"}, DecodeCase{"%4", "%4"},
                    DecodeCase{"%4g", "%4g"}, DecodeCase{"%g4", "%g4"}, DecodeCase{"x%", "x%"},
                    DecodeCase{"%%41", "%A"}, DecodeCase{"%2541", "%41"}, DecodeCase{"100%25", "100%"}));

TEST(URLEncoding, DecodingTheEncodingGivesTheOriginalBack) {
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  const std::string encoded = quenmark::EncodeURL(every);
  EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~+%"),
            std::string::npos);
  EXPECT_EQ(quenmark::DecodeURL(encoded), every);
  EXPECT_EQ(quenmark::EncodeURL("a b&c=d/é"), "a+b%26c%3Dd%2F%C3%A9");
}

TEST(URLDecoding, NullTextGivesEmptyText) { EXPECT_EQ(URLDecode(nullptr), nullptr); }

// Escapes with every hex digit in either case, malformed ones, a % that
// ends the text and +, at the block edges and the end.
const std::vector<std::string> &DecodingInputs() {
  static const std::vector<std::string> inputs =
      BlockEdgeInputs({"%ab", "%cd", "%ef", "%AB", "%CD", "%EF", "%09", "%78", "%g1", "%4", "%", "+"}, 'q');
  return inputs;
}

// The loop of each width, called directly whatever the processor would
// choose, then the byte loop for what a block loop leaves.
template <class Width>
class DecodeLoops : public testing::Test {
 protected:
  // A block loop leaves less than two blocks and an escape's digits; the
  // byte loop nothing.
  static constexpr std::size_t kMostLeft = std::is_same_v<Width, platform::ByteWidth> ? 0 : 2 * Width::kBytes + 1;
};

TYPED_TEST_SUITE(DecodeLoops, BlockWidths, BlockWidthName);

TYPED_TEST(DecodeLoops, DecodeAsThePlainVersion) {
  if (!platform::Offered<TypeParam>()) GTEST_SKIP() << "the processor does not offer this width";
  for (const std::string &text : DecodingInputs()) {
    // Exactly the text's room: a longer result would be a write past it.
    std::vector<char> out(text.size());
    const char *in = text.data(), *const end = in + text.size();
    char *written = quenmark::DecodeURLLoop(TypeParam{}, out.data(), in, end);
    EXPECT_LE(static_cast<std::size_t>(end - in), TestFixture::kMostLeft) << text.size() << " bytes";
    written = quenmark::DecodeURLLoop(platform::ByteWidth{}, written, in, end);
    EXPECT_EQ(std::string_view(out.data(), static_cast<std::size_t>(written - out.data())),
              reference::DecodeURL(text))
        << testing::PrintToString(text);
  }
}

// The public function, with whatever width the processor gets.
TEST(URLDecoding, DecodesAsThePlainVersion) {
  for (const std::string &text : DecodingInputs())
    EXPECT_EQ(quenmark::DecodeURL(text), reference::DecodeURL(text)) << testing::PrintToString(text);
}

}  // namespace
