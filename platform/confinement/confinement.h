// Confinement of the running process, once its start-up is over. From then
// on it can do only what the rest of a run needs: read standard input, write
// standard output and error, take and give back memory (never a file's),
// ask whether standard output is a terminal, send on the system log's socket
// (connected before), read the clock and exit; no other descriptor, such as
// one the web server left open, can be used. A new socket or connect fails with an error (the
// log's reconnection makes them). Any other system call ends the process at
// once, with one line on standard error (the web server's error log) naming
// the call, or saying it was an abort: a call the list lacks shows as a
// logged end in the tests rather than as a quietly wrong page, and code an
// attacker got running has no second try. docs/robustness.md lists the
// calls.
//
// On Linux this is a seccomp filter behind PR_SET_NO_NEW_PRIVS. valgrind
// runs the program's system calls itself, and a filter would stop it: its
// runs keep the filter from the kernel from outside (tests/support's
// seccomp_kept_out), the program does not ask. Windows has no way for a running
// process to give up its rights to files, sockets and programs (a restricted
// token or an AppContainer needs a new process), and the sanitizer builds
// need their runtimes' own calls at exit: there nothing is confined.
#pragma once

#include <string>

namespace platform {

// Loads what the C library would otherwise read from files later (the time
// zone, the character set's conversions) and connects the system log, then
// confines the process. name starts the line written when a refused call
// ends it, and is the log's source. Returns false, with the reason in error,
// when the kernel refuses the confinement; the process then runs on as
// before.
bool ConfineProcess(const char *name, std::string &error);

}  // namespace platform
