// The binding's view of each entry must be the library's own signature,
// calling convention included; checked when this file compiles (in the
// Windows builds too, where 32-bit entries are stdcall).
#include <type_traits>

#include "quenmark.h"
#include "support/QuenmarkEntries.h"

namespace {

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

}  // namespace
