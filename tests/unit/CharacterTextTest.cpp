/*
 * Checks CharacterPosition and CharactersFrom, which count in characters under the LC_CTYPE
 * locale: bytes under "C", and under UTF-8 each character or invalid byte as one. Positions are
 * 1-based, with 0 for not found, and the fixture puts "C" back after each test.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "CharacterText.h"

namespace {

class CharacterText : public testing::Test {
 protected:
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(CharacterText, CLocaleCountsBytes) {
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(CharacterPosition("\xC3\xA9=x", '='), 3);
  EXPECT_EQ(CharacterPosition("abc", '='), 0);
  // An embedded NUL counts as a character, since the text is a std::string carrying its length.
  EXPECT_EQ(CharacterPosition(std::string("\0=", 2), '='), 2);
  EXPECT_EQ(CharactersFrom("\xC3\xA9=x", 4), "x");
  EXPECT_EQ(CharactersFrom("abc", 1), "abc");
  EXPECT_EQ(CharactersFrom("abc", 4), "");
  EXPECT_EQ(CharactersFrom("abc", 9), "");
}

TEST_F(CharacterText, Utf8CountsCharactersAndInvalidBytesOneEach) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(CharacterPosition("\xC3\xA9=x", '='), 2);
  EXPECT_EQ(CharacterPosition("\xE2\x82\xAC\xFF\xC3=", '='), 4);  // euro sign, two invalid bytes
  EXPECT_EQ(CharacterPosition(std::string("\0\xC3\xA9=", 4), '='), 3);
  EXPECT_EQ(CharactersFrom("\xC3\xA9=x", 3), "x");
  // Position 5 is 'y', because the euro sign, the two invalid bytes and '=' are characters 1 to 4.
  EXPECT_EQ(CharactersFrom("\xE2\x82\xAC\xFF\xC3=y", 5), "y");
  EXPECT_EQ(CharactersFrom("\xC3\xA9", 2), "");
}

}  // namespace
