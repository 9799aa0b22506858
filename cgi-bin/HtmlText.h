// Values from outside the program go into the page as text, never as markup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// & < > " ' are written as character references, so a request value cannot
// add markup or script to the page. A NUL byte, which HTML has no character
// for, is shown as U+FFFD and does not cut the line.

// The number of bytes value takes once escaped.
std::size_t HtmlLength(std::string_view value);

// The most bytes one byte takes once escaped.
inline constexpr std::size_t kLongestHtml = 8;

// WriteHtml stores whole blocks, so its output needs this much room beyond
// HtmlLength(value).
inline constexpr std::size_t kHtmlSlack = 32;

// Writes value escaped at out and returns the end of what it wrote.
char *WriteHtml(char *out, std::string_view value);

// Appends value escaped to line.
void AppendHtml(std::string &line, std::string_view value);

// Turns buffer, which holds a value in its first valueLength bytes, into
// head + the value escaped + tail, in place: the caller has sized buffer to
// head.size() + htmlLength + tail.size(), htmlLength being
// HtmlLength(value). The value and its line never need room side by side.
void EncloseHtmlInPlace(char *buffer, std::size_t valueLength, std::size_t htmlLength, std::string_view head,
                        std::string_view tail);
