/*
 * Writes the response header and the page preamble, one library WriteLn call per function, so each
 * line reaches the page whole or not at all. BuildHomeLink makes its link text apart from any
 * writing and WriteHomeLinkLine writes the result. The body tag gets its quote text as a
 * parameter, and the console-report lines get their line end from the caller.
 */
#include "PageHeader.h"

#include "HtmlText.h"
#include "PageText.h"
#include "VersionText.h"
#include "support/Quenmark.h"

std::string BuildHomeLink() {
  // Makes its own double quotes: the quote text is set only later.
  const std::string q = "\"";
  std::string link = StartLine("<a href=");
  link += q;
  link += kHomePageAddress;
  link += q;
  link += ">";
  link += kHomePageAddress;
  link += "</a> ";
  return link;
}

void WriteCGIHeader() { quenmark::WriteLn("Content-Type: text/html\n\n"); }

void WriteBodyTagLine(const std::string &quote) {
  // The caller's quote text goes on both sides of the colour value.
  quenmark::WriteLn({"<html><head></head><body  bgcolor=", quote, "#FFFFB3", quote, ">"});
}

void WriteTitleLine() {
  quenmark::WriteLn({"<h2>This is a demo CGI program for Tessaline (QUENMARK.DLL) - a VB 5/6 add-in DLL</h2><p>", kCRLF});
}

void WriteHomeLinkLine(const std::string &homeLink) { quenmark::WriteLn(homeLink); }

void WriteVersionAndDateLine() {
  std::string line = StartLine(" - Running DLL version ");
  // VersionText turns the library's number into a readable version, for example 152 into "1.52".
  line += VersionText(quenmark::LibVersion());
  line += " - the date is ";
  // The date is HTML-escaped as it is appended; its LibString is freed once this statement ends.
  AppendHtml(line, quenmark::PHPDateNow(nullptr).View());
  line += "<br>";
  line += kCRLF;
  quenmark::WriteLn(line);
}

void WriteConsoleReportLead() { quenmark::WriteLn("This program "); }

void WriteNativeConsoleLine(const char *lineFeed) {
  quenmark::WriteLn(
      {"has been successfully converted using LINK.EXE or EDITBIN.EXE /EDIT /SUBSYSTEML:CONSOLE<p>", lineFeed});
}

void WriteWindowedConsoleLine(const char *lineFeed) {
  quenmark::WriteLn({"is running as a Windowed app adapted for spawned console output in a new window<br>", lineFeed});
}

void WriteNotYetConvertedLine(const char *lineFeed) {
  quenmark::WriteLn({"It has not yet converted using version 5.12.8078 of LINK.EXE /EDIT /SUBSYSTEM:CONSOLE "
                     "&lt;filename&gt;<br>",
                     lineFeed});
}

void WriteWebServerLine(const char *lineFeed) {
  quenmark::WriteLn({"(Or it is running as a HTTP server CGI process - InNativeConsole() won't detect this)<p>", lineFeed});
}
