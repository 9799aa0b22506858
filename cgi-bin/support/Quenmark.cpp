#include "support/Quenmark.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "Failure.h"
#include "dynamic_library/dynamic_library.h"
#include "support/QuenmarkEntries.h"

// The binding's view of each entry the library declares must be the
// library's own signature, calling convention included (stdcall on 32-bit
// Windows): checked wherever the program is built.
static_assert(std::is_same_v<decltype(::LibVersion), LibVersionEntry>);
static_assert(std::is_same_v<decltype(::OpenConsole), OpenConsoleEntry>);
static_assert(std::is_same_v<decltype(::InNativeConsole), InNativeConsoleEntry>);
static_assert(std::is_same_v<decltype(::CloseConsole), CloseConsoleEntry>);
static_assert(std::is_same_v<decltype(::WriteLn), WriteLnEntry>);
static_assert(std::is_same_v<decltype(::ReadLn), ReadLnEntry>);
static_assert(std::is_same_v<decltype(::URLDecode), URLDecodeEntry>);
static_assert(std::is_same_v<decltype(::URLEncode), URLEncodeEntry>);
static_assert(std::is_same_v<decltype(::PHPDateNow), PHPDateNowEntry>);
static_assert(std::is_same_v<decltype(::GetCGIArgs), GetCGIArgsEntry>);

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

constinit Entry<LibVersionEntry> libVersion("LibVersion");
constinit Entry<OpenConsoleEntry> openConsole("OpenConsole");
constinit Entry<InNativeConsoleEntry> inNativeConsole("InNativeConsole");
constinit Entry<CloseConsoleEntry> closeConsole("CloseConsole");
constinit Entry<WriteLnEntry> writeLn("WriteLn");
constinit Entry<ReadLnEntry> readLn("ReadLn");
constinit Entry<URLDecodeEntry> urlDecode("URLDecode");
constinit Entry<PHPDateNowEntry> phpDateNow("PHPDateNow");
constinit Entry<GetCGIArgsEntry> getCGIArgs("GetCGIArgs");
constinit Entry<ConsoleOpenEntry> consoleOpen("ConsoleOpen");
constinit Entry<ConsoleTitleEntry> consoleTitle("ConsoleTitle");
constinit Entry<PauseEntry> pause("Pause");
constinit Entry<HideConsoleEntry> hideConsole("HideConsole");
constinit Entry<ShowConsoleEntry> showConsole("ShowConsole");
constinit Entry<ClsEntry> cls("Cls");
constinit Entry<URLEncodeEntry> urlEncode("URLEncode");

}  // namespace

void BindRunEntries() {
  try {
    inNativeConsole.LookUp();
    writeLn.LookUp();
    phpDateNow.LookUp();
    readLn.LookUp();
    urlDecode.LookUp();
    getCGIArgs.LookUp();
    closeConsole.LookUp();
  } catch (const Failure &) {
    // The library could not be loaded: each entry tries again at its call.
  }
}

int32_t LibVersion() { return libVersion()(); }
int32_t OpenConsole() { return openConsole()(); }
int16_t InNativeConsole() { return inNativeConsole()(); }
void CloseConsole() { closeConsole()(); }
void WriteLn(const std::string &text) { writeLn()(text.c_str()); }
void WriteLn(const LibString &text) { writeLn()(text.CString()); }
void WriteLn(const char *text) { writeLn()(text); }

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
  writeLn()(line);
}
LibString ReadLn(int32_t count) { return LibString(readLn()(count)); }
LibString URLDecode(const std::string &text) { return URLDecode(text.c_str()); }
LibString URLDecode(const char *text) { return LibString(urlDecode()(text)); }
LibString PHPDateNow(const char *format) { return LibString(phpDateNow()(format)); }
int16_t GetCGIArgs(const std::string &query, ArgumentList &list) { return getCGIArgs()(query.c_str(), list.Raw()); }

int32_t ConsoleOpen() { return consoleOpen()(); }
void ConsoleTitle(const std::string &title) { consoleTitle()(title.c_str()); }
void Pause() { pause()(); }
void HideConsole() { hideConsole()(); }
void ShowConsole() { showConsole()(); }
void Cls() { cls()(); }
LibString URLEncode(const std::string &text) { return LibString(urlEncode()(text.c_str())); }

}  // namespace quenmark
