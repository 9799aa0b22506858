#include <gtest/gtest.h>

#include "HtmlText.h"

namespace {

TEST(AppendHtml, MarkupCharactersBecomeReferences) {
  struct Case {
    std::string value;
    std::string html;
  };
  for (const Case &c : {Case{"", ""}, Case{"plain text", "plain text"}, Case{"a&b", "a&amp;b"},
                        Case{"<script>", "&lt;script&gt;"}, Case{"\"'", "&quot;&#39;"},
                        Case{"&amp;", "&amp;amp;"}, Case{std::string("a\0b", 3), "a&#xFFFD;b"},
                        Case{"\xC3\xA9\xFF", "\xC3\xA9\xFF"}}) {
    std::string line = "[";
    AppendHtml(line, c.value);
    EXPECT_EQ(line, "[" + c.html) << c.value;
  }
}

}  // namespace
