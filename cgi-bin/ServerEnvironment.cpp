/*
 * Lists every environment entry as one escaped line, reading entries by their 1-based position
 * until the first empty one.
 */
#include "ServerEnvironment.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "HtmlText.h"
#include "Integer16.h"
#include "PageText.h"
#include "process/process.h"
#include "support/Quenmark.h"

namespace {

// Entry number position of the environment, counting from 1; empty text
// past the last.
std::string_view EntryAt(const platform::EnvironmentEntries &environment, int16_t position) {
  // Any position outside 1..Count gives empty text, which ends the listing loop.
  if (position < 1 || static_cast<std::size_t>(position) > environment.Count()) return {};
  return environment.At(static_cast<std::size_t>(position - 1));
}

}  // namespace

void WriteEnvironmentHeading() {
  quenmark::WriteLn({"<b>Here's your server environment</b><br>", kCRLF});
}

void ShowServerEnvironment() {
  const platform::EnvironmentEntries environment;
  int16_t i = 1;
  std::string line = StartLine("");
  std::string_view s;
  // The loop checks after writing, so the empty text past the last entry is still written, as the
  // closing lone "<br>" line.
  do {
    s = EntryAt(environment, i);
    line.clear();
    AppendHtml(line, s);
    line += "<br>";
    quenmark::WriteLn(line);
    // Add16 raises Overflow once i is 32767.
    i = Add16(i, 1);
  } while (!s.empty());
}

void WritePageEnd() { quenmark::WriteLn("</body></html>"); }
