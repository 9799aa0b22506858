#include "support/Quenmark.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "Failure.h"
#include "dynamic_library/dynamic_library.h"
#include "support/QuenmarkEntries.h"

// The binding's view of each entry the library lists must be the library's
// own declaration, calling convention included (stdcall on 32-bit Windows):
// checked wherever the program is built, so a listed entry quenmark.h lacks
// or declares otherwise fails the build.
#define QUENMARK_ENTRY_DECLARED(name, result, parameters) \
  static_assert(std::is_same_v<decltype(::name), name##Entry>, #name " is declared as the list says");
QUENMARK_ENTRIES(QUENMARK_ENTRY_DECLARED)
#undef QUENMARK_ENTRY_DECLARED

namespace quenmark {
namespace {

// The library's file name on this platform, given by the build.
constexpr const char kLibraryName[] = QUENMARK_LIBRARY_NAME;

void *library = nullptr;

// The library is looked for by its bare name, so the loader's usual search
// applies (see platform/dynamic_library): on Linux LD_LIBRARY_PATH, then the
// program's RUNPATH ($ORIGIN, its own folder), then the system's folders; on
// Windows the program's own folder, then System32 only. A failed load is
// tried again at the next call.
void *LookUpEntry(const char *name) {
  std::string reason;
  if (library == nullptr) {
    library = platform::LoadDynamicLibrary(kLibraryName, reason);
    if (library == nullptr) throw Failure(kErrorLoadingLibrary, "Error in loading DLL: " + reason);
  }
  return platform::FindLibraryEntry(library, name, reason);
}

Failure EntryMissing(const char *name) {
  return Failure(kEntryPointNotFound, std::string("Can't find DLL entry point ") + name + " in " + kLibraryName);
}

// One entry: looked up at its first call (or by BindRunEntries), then kept;
// an entry the library lacks fails at each call. constinit: no initialiser
// runs at start.
template <typename Signature>
class Entry {
 public:
  constexpr explicit Entry(const char *name) : name_(name) {}
  Signature *operator()() {
    if (!lookedUp_) LookUp();
    if (function_ == nullptr) throw EntryMissing(name_);
    return function_;
  }
  void LookUp() {
    function_ = reinterpret_cast<Signature *>(LookUpEntry(name_));
    lookedUp_ = true;
  }

 private:
  const char *name_;
  Signature *function_ = nullptr;
  bool lookedUp_ = false;
};

// The library's entries, each bound by its name in the list: entry<name>.
#define QUENMARK_ENTRY_BINDING(name, result, parameters) constinit Entry<name##Entry> entry##name(#name);
QUENMARK_ENTRIES(QUENMARK_ENTRY_BINDING)
#undef QUENMARK_ENTRY_BINDING
constinit Entry<ConsoleOpenEntry> entryConsoleOpen("ConsoleOpen");
constinit Entry<ConsoleTitleEntry> entryConsoleTitle("ConsoleTitle");
constinit Entry<PauseEntry> entryPause("Pause");
constinit Entry<HideConsoleEntry> entryHideConsole("HideConsole");
constinit Entry<ShowConsoleEntry> entryShowConsole("ShowConsole");
constinit Entry<ClsEntry> entryCls("Cls");

}  // namespace

void BindRunEntries() {
  try {
    entryInNativeConsole.LookUp();
    entryWriteLn.LookUp();
    entryPHPDateNow.LookUp();
    entryReadLn.LookUp();
    entryURLDecode.LookUp();
    entryGetCGIArgs.LookUp();
    entryCloseConsole.LookUp();
  } catch (const Failure &) {
    // The library could not be loaded: each entry tries again at its call.
  }
}

int32_t LibVersion() { return entryLibVersion()(); }
int32_t OpenConsole() { return entryOpenConsole()(); }
int16_t InNativeConsole() { return entryInNativeConsole()(); }
void CloseConsole() { entryCloseConsole()(); }
void WriteLn(const std::string &text) { entryWriteLn()(text.c_str()); }
void WriteLn(const LibString &text) { entryWriteLn()(text.CString()); }
void WriteLn(const char *text) { entryWriteLn()(text); }

void WriteLn(std::initializer_list<std::string_view> pieces) {
  std::size_t length = 0;
  for (const std::string_view piece : pieces) length += piece.size();
  char shortLine[256];
  std::string longLine;
  char *line = shortLine;
  if (length >= sizeof shortLine) {
    longLine.resize(length);
    line = longLine.data();
  }
  char *end = line;
  for (const std::string_view piece : pieces) end = std::copy(piece.begin(), piece.end(), end);
  *end = '\0';
  entryWriteLn()(line);
}
LibString ReadLn(int32_t count) { return LibString(entryReadLn()(count)); }
LibString URLDecode(const std::string &text) { return URLDecode(text.c_str()); }
LibString URLDecode(const char *text) { return LibString(entryURLDecode()(text)); }
LibString PHPDateNow(const char *format) { return LibString(entryPHPDateNow()(format)); }
int16_t GetCGIArgs(const std::string &query, ArgumentList &list) { return entryGetCGIArgs()(query.c_str(), list.Raw()); }

int32_t ConsoleOpen() { return entryConsoleOpen()(); }
void ConsoleTitle(const std::string &title) { entryConsoleTitle()(title.c_str()); }
void Pause() { entryPause()(); }
void HideConsole() { entryHideConsole()(); }
void ShowConsole() { entryShowConsole()(); }
void Cls() { entryCls()(); }
LibString URLEncode(const std::string &text) { return LibString(entryURLEncode()(text.c_str())); }

}  // namespace quenmark

// Quenmark.h gives each listed entry its C++ function: a using-declaration
// of a name it lacks fails the build.
namespace quenmark_functions {
#define QUENMARK_ENTRY_FUNCTION(name, result, parameters) using quenmark::name;
QUENMARK_ENTRIES(QUENMARK_ENTRY_FUNCTION)
#undef QUENMARK_ENTRY_FUNCTION
}  // namespace quenmark_functions
