// The application log. On Linux entries go to the system log through
// syslog(3) under the given source name, with the process id, facility user;
// each entry is also copied to standard error, where web servers keep a CGI
// program's diagnostics. Both are read line by line, so there each entry is
// one line (see one_line.h). On Windows they go to the application event log
// under the given source name, as errors or as information, with the text as
// it is (the program is the source's message file), and an entry the event
// log refuses goes to standard error instead, as one line.
#pragma once

#include <string_view>

namespace platform {

enum class EventType { Information, Error };

// Opens the log now: on Linux the socket to the system log is made and
// connected here, so that later entries need no new socket (the confinement
// refuses one once started; see platform/confinement). On Windows nothing
// is done: the source is registered at the first entry.
void OpenEventLog(const char *source);

// Writes one entry. The text is passed as data, never as a format. The log is
// opened at the first entry if OpenEventLog was not called before.
void WriteEventLogEntry(const char *source, std::string_view text, EventType type);

}  // namespace platform
