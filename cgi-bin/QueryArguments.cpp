/*
 * Writes the query-string listing: the raw query string, the entry count, and one escaped line per
 * list entry, each through a single WriteLn call.
 */
#include "QueryArguments.h"

#include <string>

#include "CGIVariables.h"
#include "HtmlText.h"
#include "PageText.h"
#include "process/process.h"
#include "support/Quenmark.h"

void WriteQueryStringLine() {
  std::string line = StartLine("<hr>The CGI QUERY_STRING was [");
  // The query string is escaped so any markup in it shows as text.
  AppendHtml(line, platform::EnvironmentVariable(cgi::kQueryString));
  line += "]<br>";
  quenmark::WriteLn(line);
}

void WriteEntryCountLine(int16_t argCount) {
  quenmark::WriteLn({"The query string had ", std::to_string(argCount), " entries<p>"});
}

void WriteArgumentLine(int16_t index, const ArgumentList &argList) {
  std::string line = StartLine("CGI Arg(");
  line += std::to_string(index);
  line += ")=[";
  // ElementText raises Subscript out of range for an index outside the list's bounds.
  AppendHtml(line, argList.ElementText(index));
  line += "]<br>";
  quenmark::WriteLn(line);
}

void WriteClosingRuleLine() { quenmark::WriteLn("<hr>"); }
