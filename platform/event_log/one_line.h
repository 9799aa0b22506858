// The form an entry takes in a line-oriented log (the system log, standard
// error under a web server): one line.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The entry's text as one line: line breaks (CR LF, CR or LF) at its start
// and end are dropped, and each run of them inside becomes "; ". The words
// are kept as they are.
std::string OneLine(std::string_view text);

}  // namespace platform
