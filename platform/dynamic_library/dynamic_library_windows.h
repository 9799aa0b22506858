// The Windows loader's other way of keeping a library's search narrow, for a
// Windows without SetDefaultDllDirectories (7 and Server 2008 R2 without
// update KB2533623). LoadDynamicLibrary takes it there by itself; it is
// declared here for the check that runs it on a Windows that has the
// function (tests/windows/dll_search_check.cpp).
#pragma once

#include <string>

namespace platform {

// Takes the current folder out of the process's library search, for good
// (SetDllDirectoryW with the program's folder), and loads name by its full
// path in the program's own folder; null with the reason in error.
void *LoadFromProgramFolder(const char *name, std::string &error);

}  // namespace platform
