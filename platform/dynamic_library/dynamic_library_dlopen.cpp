#include "dynamic_library/dynamic_library.h"

#include <dlfcn.h>

namespace platform {

static void TakeLoaderError(std::string &error) {
  const char *reason = dlerror();
  error = reason != nullptr ? reason : "unknown reason";
}

void *LoadDynamicLibrary(const char *name, std::string &error) {
  // Lazy binding: entries the program never calls cost nothing.
  void *library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) TakeLoaderError(error);
  return library;
}

void *FindLibraryEntry(void *library, const char *name, std::string &error) {
  // An entry is a function, never at address 0, so a null answer is a
  // failure, and the reason dlerror gives then is this call's: no need to
  // clear an earlier one first.
  void *entry = dlsym(library, name);
  if (entry == nullptr) TakeLoaderError(error);
  return entry;
}

}  // namespace platform
