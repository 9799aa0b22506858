// Dynamic loading by name: a library found by the system's usual search
// (on Linux LD_LIBRARY_PATH, the program's RUNPATH, the system folders; on
// Windows the program's own folder and System32 only, never the current
// folder or PATH) and entries looked up in it by name.
#pragma once

#include <string>

namespace platform {

// The loaded library, or null with the loader's reason in error.
void *LoadDynamicLibrary(const char *name, std::string &error);

// The address of the named entry, or null with the loader's reason in error.
void *FindLibraryEntry(void *library, const char *name, std::string &error);

}  // namespace platform
