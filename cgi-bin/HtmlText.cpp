#include "HtmlText.h"

void AppendHtml(std::string &line, std::string_view value) {
  std::size_t plain = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char *reference;
    switch (value[i]) {
      case '&': reference = "&amp;"; break;
      case '<': reference = "&lt;"; break;
      case '>': reference = "&gt;"; break;
      case '"': reference = "&quot;"; break;
      case '\'': reference = "&#39;"; break;
      case '\0': reference = "&#xFFFD;"; break;
      default: continue;
    }
    line.append(value, plain, i - plain);
    line += reference;
    plain = i + 1;
  }
  line.append(value, plain, value.size() - plain);
}
