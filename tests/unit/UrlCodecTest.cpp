#include <gtest/gtest.h>

#include "quenmark.h"
#include "url_codec.h"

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

}  // namespace
