// The block-wise HTML escaping and URL decoding held against plain versions
// written here, byte by byte: the same bytes for any input. The input is
// taken at two alignments; from 256 bytes on the program also takes its AVX2
// loops where the processor has them, below that its 16-byte ones, and the
// last bytes of any input the plain loop.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "HtmlText.h"
#include "url_codec.h"

namespace {

void Require(bool holds, const char *property, std::size_t size) {
  if (holds) return;
  std::fprintf(stderr, "escape_decode: %s does not hold (input of %zu bytes)\n", property, size);
  std::abort();
}

std::string PlainHtml(std::string_view text) {
  std::string html;
  for (char c : text) {
    if (c == '&')
      html += "&amp;";
    else if (c == '<')
      html += "&lt;";
    else if (c == '>')
      html += "&gt;";
    else if (c == '"')
      html += "&quot;";
    else if (c == '\'')
      html += "&#39;";
    else if (c == '\0')
      html += "&#xFFFD;";
    else
      html += c;
  }
  return html;
}

int PlainHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PlainDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && PlainHexValue(text[i + 1]) >= 0 &&
               PlainHexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(PlainHexValue(text[i + 1]) * 16 + PlainHexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

void Check(std::string_view text) {
  const std::string html = PlainHtml(text);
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
  Require(std::string_view(decoded.get(), written) == PlainDecode(text), "DecodeURLInto decodes as the plain loop",
          text.size());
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
