#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "BlockEdgeInputs.h"
#include "BlockWidths.h"
#include "HtmlLoops.h"
#include "HtmlText.h"
#include "ReferenceText.h"
#include "cpu/widest_first.h"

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

// Every byte that needs a reference, at the block edges and the end.
const std::vector<std::string> &EscapingInputs() {
  static const std::vector<std::string> inputs =
      BlockEdgeInputs({"&", "<", ">", "\"", "'", std::string_view("\0", 1)}, 'a');
  return inputs;
}

// The loops of each width, each called directly whatever the processor
// would choose, then the byte loop for what a block loop leaves.
template <class Width>
class HtmlLoops : public testing::Test {
 protected:
  // A block loop leaves less than two blocks; the byte loop nothing.
  static constexpr std::size_t kMostLeft = std::is_same_v<Width, platform::ByteWidth> ? 0 : 2 * Width::kBytes - 1;
};

TYPED_TEST_SUITE(HtmlLoops, BlockWidths, BlockWidthName);

TYPED_TEST(HtmlLoops, CountAndWriteAsThePlainVersion) {
  if (!platform::Offered<TypeParam>()) GTEST_SKIP() << "the processor does not offer this width";
  for (const std::string &value : EscapingInputs()) {
    const std::string html = reference::EscapeHtml(value);
    const char *const end = value.data() + value.size();

    const char *in = value.data();
    std::size_t length = value.size() + CountHtmlLoop(TypeParam{}, in, end);
    EXPECT_LE(static_cast<std::size_t>(end - in), TestFixture::kMostLeft) << "count, " << value.size() << " bytes";
    length += CountHtmlLoop(platform::ByteWidth{}, in, end);
    EXPECT_EQ(length, html.size()) << "count: " << testing::PrintToString(value);

    std::string out(html.size() + kHtmlSlack, '\0');
    in = value.data();
    char *written = WriteHtmlLoop(TypeParam{}, out.data(), in, end);
    EXPECT_LE(static_cast<std::size_t>(end - in), TestFixture::kMostLeft) << "write, " << value.size() << " bytes";
    written = WriteHtmlLoop(platform::ByteWidth{}, written, in, end);
    EXPECT_EQ(std::string_view(out.data(), static_cast<std::size_t>(written - out.data())), html)
        << "write: " << testing::PrintToString(value);
  }
}

// The public functions, with whatever width the processor gets.
TEST(HtmlText, EscapesAsThePlainVersion) {
  for (const std::string &value : EscapingInputs()) {
    const std::string html = reference::EscapeHtml(value);
    EXPECT_EQ(HtmlLength(value), html.size()) << testing::PrintToString(value);
    std::string line = "[";
    AppendHtml(line, value);
    EXPECT_EQ(line, "[" + html) << testing::PrintToString(value);
  }
}

}  // namespace
