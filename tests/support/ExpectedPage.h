// The page as a client should receive it, piece by piece, written out
// independently of the program. Each piece ends with the line feed WriteLn
// adds. The date is DATE (see WithoutDate).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cgidemo_version.h"

namespace expected {

enum class Console { Piped, Native };

inline std::string Header() { return "Content-Type: text/html\n\n\n"; }

inline std::string BodyTagTitleAndLink() {
  return "<html><head></head><body  bgcolor=\"#FFFFB3\">\n"
         "<h2>This is a demo CGI program for Tessaline (QUENMARK.DLL) - a VB 5/6 add-in DLL</h2><p>\r\n\n"
         "<a href=\"http://www.quenmark.example/\">http://www.quenmark.example/</a> \n";
}

inline std::string VersionLine(const std::string &version) {
  return " - Running DLL version " + version + " - the date is DATE<br>\r\n\n";
}

inline std::string ConsoleReport(Console console) {
  std::string report = "This program \n";
  if (console == Console::Native)
    return report + "has been successfully converted using LINK.EXE or EDITBIN.EXE /EDIT /SUBSYSTEML:CONSOLE<p>\n\n";
  return report +
         "is running as a Windowed app adapted for spawned console output in a new window<br>\n\n"
         "It has not yet converted using version 5.12.8078 of LINK.EXE /EDIT /SUBSYSTEM:CONSOLE "
         "&lt;filename&gt;<br>\n\n"
         "(Or it is running as a HTTP server CGI process - InNativeConsole() won't detect this)<p>\n\n";
}

// Header and preamble of a run with a working library (by default the real
// one, of the project's version).
inline std::string Start(const std::string &version = CGIDEMO_VERSION_TEXT, Console console = Console::Piped) {
  return Header() + BodyTagTitleAndLink() + VersionLine(version) + ConsoleReport(console);
}

inline std::string NoBodyExplanation() {
  return "Error - CGI_CONTENT_LENGTH environment variable not set! - you probably accessed this program "
         "directly<br>\r\n\n"
         "You need to <b>POST</b> data to this program using the HTML form code suggested for TEST.HTM<br>\r\n\n";
}

inline std::string LengthAndCommandLine(const std::string &length, const std::string &commandLine = "") {
  return "CGI content length = " + length + " characters - \r\n\n" +
         "The command string argument (Command$) is [" + commandLine + "]<p>\n\n";
}

inline std::string DecodedLine(const std::string &value) {
  return "<h2>You input was: [" + value + "] (URL-decoded)</h2>\n";
}
inline std::string RawLine(const std::string &value) {
  return "<b>You input was: [" + value + "] (non-decoded)</b><p>\n";
}
inline std::string InputLines(const std::string &decoded, const std::string &raw) {
  return DecodedLine(decoded) + RawLine(raw);
}
inline std::string NothingInput() { return "You didn't input anything\n"; }

inline std::string QueryHead(const std::string &query, const std::string &count) {
  return "<hr>The CGI QUERY_STRING was [" + query + "]<br>\n" + "The query string had " + count + " entries<p>\n";
}
inline std::string ArgLine(long index, const std::string &text) {
  return "CGI Arg(" + std::to_string(index) + ")=[" + text + "]<br>\n";
}
inline std::string Rule() { return "<hr>\n"; }

inline std::string EnvironmentHeading() { return "<b>Here's your server environment</b><br>\r\n\n"; }

// The road request's query string, and as the page shows it.
inline const std::string kRoadQuery = "QUERY_STRING=a=1&b=2";
inline const std::string kRoadQueryInPage = "QUERY_STRING=a=1&amp;b=2";

// Every entry with <br>, the empty entry's line, and nothing after. An entry
// with a markup character is listed as inPage gives it (the road query is
// known); one that is not there is a mistake in the test.
inline std::string EnvironmentEntries(const std::vector<std::string> &environment,
                                      const std::map<std::string, std::string> &inPage = {}) {
  std::string listing;
  for (const auto &entry : environment) {
    std::string listed = entry;
    if (auto found = inPage.find(entry); found != inPage.end())
      listed = found->second;
    else if (entry == kRoadQuery)
      listed = kRoadQueryInPage;
    else if (entry.find_first_of(std::string("&<>\"'\0", 6)) != std::string::npos)
      throw std::logic_error("the test must say how the page shows " + entry.substr(0, 60));
    listing += listed + "<br>\n";
  }
  return listing + "<br>\n";
}

inline std::string PageEnd() { return "</body></html>\n"; }

// The heading, the listing and the page end.
inline std::string EnvironmentAndEnd(const std::vector<std::string> &environment,
                                     const std::map<std::string, std::string> &inPage = {}) {
  return EnvironmentHeading() + EnvironmentEntries(environment, inPage) + PageEnd();
}

// The trap's entry.
inline std::string TrapEntry(int number, const std::string &description, int line) {
  return "\r\nError:" + std::to_string(number) + " (" + description + ") at line " + std::to_string(line);
}

}  // namespace expected
