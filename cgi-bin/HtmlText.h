// Values from outside the program go into the page as text, never as markup.
#pragma once

#include <string>
#include <string_view>

// Appends value to line with & < > " ' written as character references, so a
// request value cannot add markup or script to the page. A NUL byte, which
// HTML has no character for, is shown as U+FFFD and does not cut the line.
void AppendHtml(std::string &line, std::string_view value);
