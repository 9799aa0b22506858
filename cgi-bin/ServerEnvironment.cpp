#include "ServerEnvironment.h"

#include <string>

#include "Environment.h"
#include "HtmlText.h"
#include "Integer16.h"
#include "PageText.h"
#include "support/Quenmark.h"

void WriteEnvironmentHeading() {
  quenmark::WriteLn(std::string("<b>Here's your server environment</b><br>") + kCRLF);
}

void ShowServerEnvironment() {
  const EnvironmentEntries environment;
  int16_t i = 1;
  std::string line;
  std::string_view s;
  do {
    s = environment.At(i);
    line.clear();
    AppendHtml(line, s);
    line += "<br>";
    quenmark::WriteLn(line);
    i = Add16(i, 1);
  } while (!s.empty());
}

void WritePageEnd() { quenmark::WriteLn("</body></html>"); }
