// Replaces libstdc++'s default terminate handler (__gnu_cxx::
// __verbose_terminate_handler) in the Linux build. The runtime's own one
// demangles the exception's type name, which links the whole demangler
// (about 37 KB of code and a few hundred load-time relocations) into a
// program that starts once per request. This one says the same in the same
// words, with the type's name as the compiler spells it, and aborts.
// Checked with Debian's g++ 12.2 (the build's) and clang++ 14 on libstdc++;
// the mingw-w64 and sanitizer builds keep the runtime's own handler.
#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace {

void Say(const char *text) {
  if (write(STDERR_FILENO, text, std::strlen(text)) < 0) {
    // Nowhere left to say it.
  }
}

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool terminating = false;
  if (terminating) {
    Say("terminate called recursively\n");
    std::abort();
  }
  terminating = true;
  if (const std::type_info *type = abi::__cxa_current_exception_type()) {
    const char *name = type->name();
    Say("terminate called after throwing an instance of '");
    Say(name[0] == '*' ? name + 1 : name);
    Say("'\n");
    try {
      throw;
    } catch (const std::exception &e) {
      Say("  what():  ");
      Say(e.what());
      Say("\n");
    } catch (...) {
    }
  } else {
    Say("terminate called without an active exception\n");
  }
  std::abort();
}

}  // namespace __gnu_cxx
