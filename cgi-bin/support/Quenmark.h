// The support library's functions as the program calls them. Each is bound
// by name in the library (libquenmark.so; quenmark.dll on Windows) at its
// first call and kept for later calls; nothing is bound at start. A missing
// library raises failure 48 and a missing entry failure 453 in the caller.
// BindRunEntries looks up ahead of time the entries Main calls once started
// (see RunConfinement.h); a missing one still fails at each of its calls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/ArgumentList.h"
#include "support/LibString.h"

namespace quenmark {

void BindRunEntries();

int32_t LibVersion();
int32_t OpenConsole();
int16_t InNativeConsole();
void CloseConsole();
void WriteLn(const std::string &text);
void WriteLn(const LibString &text);
void WriteLn(const char *text);
// The pieces written as one line, joined without a copy on the heap where
// the line is short (as every fixed line of the page is).
void WriteLn(std::initializer_list<std::string_view> pieces);
LibString ReadLn(int32_t count);
LibString URLDecode(const std::string &text);
LibString URLDecode(const char *text);
// A null format asks for the library's default.
LibString PHPDateNow(const char *format);
int16_t GetCGIArgs(const std::string &query, ArgumentList &list);

// Declared for completeness; the program never calls these.
int32_t ConsoleOpen();
void ConsoleTitle(const std::string &title);
void Pause();
void HideConsole();
void ShowConsole();
void Cls();
LibString URLEncode(const std::string &text);

}  // namespace quenmark
