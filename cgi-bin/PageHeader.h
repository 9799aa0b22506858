// The response header and the page preamble: body tag, title, home link,
// library version with the date, and the report on the console.
#pragma once

#include <string>

// The product's home page, as link target and link text.
inline constexpr const char kHomePageAddress[] = "http://www.quenmark.example/";

// <a href="address">address</a> followed by one blank.
std::string BuildHomeLink();

// The CGI header block: one Content-Type line and the blank line after it.
void WriteCGIHeader();

void WriteBodyTagLine(const std::string &quote);
void WriteTitleLine();
void WriteHomeLinkLine(const std::string &homeLink);
// Asks the library for its version and the date afresh.
void WriteVersionAndDateLine();
void WriteConsoleReportLead();
void WriteNativeConsoleLine(const char *lineFeed);
void WriteWindowedConsoleLine(const char *lineFeed);
void WriteNotYetConvertedLine(const char *lineFeed);
void WriteWebServerLine(const char *lineFeed);
