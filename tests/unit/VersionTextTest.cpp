/*
 * Checks that VersionText turns a value counted in hundredths into text with no trailing zero
 * decimals, so 150 gives "1.5", and that it takes its separator from the LC_NUMERIC locale.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "VersionText.h"

namespace {

TEST(VersionText, AsFewDecimalsAsTheValueNeeds) {
  struct Case {
    int32_t value;
    const char *text;
  };
  // The int32 extremes show the whole range: the most negative value, -2147483648, still gives its
  // 48 hundredths.
  for (const Case &c : {Case{152, "1.52"}, Case{150, "1.5"}, Case{200, "2"}, Case{119, "1.19"}, Case{118, "1.18"},
                        Case{105, "1.05"}, Case{5, "0.05"}, Case{0, "0"}, Case{-150, "-1.5"},
                        Case{2147483647, "21474836.47"}, Case{-2147483647 - 1, "-21474836.48"}})
    EXPECT_EQ(VersionText(c.value), c.text) << c.value;
}

TEST(VersionText, DecimalSeparatorComesFromTheLocale) {
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is needed";
  EXPECT_EQ(VersionText(152), "1,52");
  EXPECT_EQ(VersionText(200), "2");
  // Puts the C locale back so later tests see a point; the ASSERT above returns early, so a
  // missing de_DE locale skips this line.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
