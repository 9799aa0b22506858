/*
 * Escapes text for HTML and decodes URL text one byte at a time, each in a single pass building a
 * new string; a % without two hex digits after it, including one near the end, is copied through
 * rather than rejected.
 */
#include "ReferenceText.h"

namespace reference {
namespace {

// Gives 0 to 15 for a hex digit in either case, or -1 for any other byte, which DecodeURL treats
// as no escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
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

std::string DecodeURL(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // For example, "%4a" gives 4 * 16 + 10 = 74, the byte 'J', and i then skips both digits.
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace reference
