// The block-wise HTML escaping and URL decoding held against plain versions
// (tests/support/ReferenceText.h), byte by byte: the same bytes for any
// input. The input is taken at two alignments; from platform::kAvx2From bytes
// on the program also takes its AVX2 loops where the processor has them,
// below that its 16-byte ones, and the last bytes of any input the plain
// loop. (The unit tables call each width's loops directly.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "HtmlText.h"
#include "ReferenceText.h"
#include "url_codec.h"

namespace {

void Require(bool holds, const char *property, std::size_t size) {
  if (holds) return;
  std::fprintf(stderr, "escape_decode: %s does not hold (input of %zu bytes)\n", property, size);
  std::abort();
}

void Check(std::string_view text) {
  const std::string html = reference::EscapeHtml(text);
  Require(HtmlLength(text) == html.size(), "HtmlLength counts the escaped bytes", text.size());

  std::unique_ptr<char[]> out(new char[html.size() + kHtmlSlack]);
  const char *end = WriteHtml(out.get(), text);
  Require(std::string_view(out.get(), static_cast<std::size_t>(end - out.get())) == html,
          "WriteHtml writes the escaped text", text.size());

  std::string line = "<b>[";
  AppendHtml(line, text);
  Require(line == "<b>[" + html, "AppendHtml appends the escaped text", text.size());

  // In place: the value at the start of a buffer sized for its line.
  const std::string_view head = "<h2>You input was: [", tail = "] (URL-decoded)</h2>";
  const std::size_t total = head.size() + html.size() + tail.size();
  std::unique_ptr<char[]> buffer(new char[total]);
  if (!text.empty()) std::memcpy(buffer.get(), text.data(), text.size());
  EncloseHtmlInPlace(buffer.get(), text.size(), html.size(), head, tail);
  Require(std::string_view(buffer.get(), total) == std::string(head) + html + std::string(tail),
          "EncloseHtmlInPlace gives head, escaped text and tail", text.size());

  // Decoding into exactly the text's room: a longer result would be a write
  // past it.
  std::unique_ptr<char[]> decoded(new char[text.size() + 1]);
  const std::size_t written = quenmark::DecodeURLInto(text, decoded.get());
  Require(std::string_view(decoded.get(), written) == reference::DecodeURL(text),
          "DecodeURLInto decodes as the plain loop", text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  // A copy of its own, so the sanitizers see any read past its end.
  std::unique_ptr<char[]> copy(new char[size + 1]);
  if (size > 0) std::memcpy(copy.get(), data, size);
  const std::string_view text(copy.get(), size);
  Check(text);
  if (size > 0) Check(text.substr(1));
  return 0;
}
