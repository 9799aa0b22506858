// The C signatures of the support library's entries, as the binding calls
// them.
#pragma once

#include <cstdint>

#include "automation/counted_string.h"
#include "automation/value.h"

// The entries' calling convention: stdcall on 32-bit Windows, as the library
// declares them; the one convention of the platform elsewhere.
#if defined(_WIN32) && defined(__i386__)
#define QUENMARK_ENTRY_CALL __stdcall
#else
#define QUENMARK_ENTRY_CALL
#endif

extern "C" {
using LibVersionEntry = int32_t QUENMARK_ENTRY_CALL(void);
using OpenConsoleEntry = int32_t QUENMARK_ENTRY_CALL(void);
using InNativeConsoleEntry = int16_t QUENMARK_ENTRY_CALL(void);
using CloseConsoleEntry = void QUENMARK_ENTRY_CALL(void);
using WriteLnEntry = void QUENMARK_ENTRY_CALL(const char *text);
using ReadLnEntry = CountedString QUENMARK_ENTRY_CALL(int32_t count);
using URLDecodeEntry = CountedString QUENMARK_ENTRY_CALL(const char *text);
using PHPDateNowEntry = CountedString QUENMARK_ENTRY_CALL(const char *format);
using GetCGIArgsEntry = int16_t QUENMARK_ENTRY_CALL(const char *query, Value *list);

using ConsoleOpenEntry = int32_t QUENMARK_ENTRY_CALL(void);
using ConsoleTitleEntry = void QUENMARK_ENTRY_CALL(const char *title);
using PauseEntry = void QUENMARK_ENTRY_CALL(void);
using HideConsoleEntry = void QUENMARK_ENTRY_CALL(void);
using ShowConsoleEntry = void QUENMARK_ENTRY_CALL(void);
using ClsEntry = void QUENMARK_ENTRY_CALL(void);
using URLEncodeEntry = CountedString QUENMARK_ENTRY_CALL(const char *text);
}
