// Every value from the request goes into the page as text: markup in the
// body, the query string, a header or the command line cannot reach the page
// as markup.
#include <gtest/gtest.h>

#include "ExpectedPage.h"
#include "ProgramRun.h"

namespace {

using namespace expected;

TEST(Escaping, HostileValuesAreInert) {
  const std::string script = "<script>alert('x')</script>";
  const std::string image = "\"><img src=x onerror=document.title='x'>";
  test::Request request;
  const std::string body = "v=" + script + "&w=%3Cb%3E";
  request.environment = {"CONTENT_LENGTH=" + std::to_string(body.size()), "QUERY_STRING=" + image,
                         "HTTP_USER_AGENT=" + script};
  request.arguments = {"<i>", "&amp;"};
  request.body = body;
  const test::Response response = test::Run(request);

  const std::string kImageInPage = "&quot;&gt;&lt;img src=x onerror=document.title=&#39;x&#39;&gt;";
  // What the platform adds follows (under Wine, its own variables).
  const std::vector<std::string> seen = test::EffectiveEnvironment(request);
  const std::vector<std::string> added(seen.begin() + 3, seen.end());
  EXPECT_EQ(test::WithoutDate(response.page),
            Start() + LengthAndCommandLine(std::to_string(body.size()), "&lt;i&gt; &amp;amp;") +
                InputLines("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;w=&lt;b&gt;",
                           "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;w=%3Cb%3E") +
                QueryHead(kImageInPage, "1") + ArgLine(0, kImageInPage) + Rule() +
                EnvironmentHeading() + "CONTENT_LENGTH=" + std::to_string(body.size()) + "<br>\n" +
                "QUERY_STRING=" + kImageInPage + "<br>\n" +
                "HTTP_USER_AGENT=&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;<br>\n" + EnvironmentEntries(added) +
                PageEnd());
  // Apart from the fixed page text, no tag opens anywhere in the page.
  const std::string page = response.page;
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
}

}  // namespace
