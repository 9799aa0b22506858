// The C signatures of the support library's entries, as the binding calls
// them, in the library's calling convention (QUENMARK_CALL of its header).
// Support/Quenmark.cpp holds each against the library's own declaration.
#pragma once

#include <cstdint>

#include "automation/counted_string.h"
#include "automation/value.h"
#include "quenmark.h"

extern "C" {
using LibVersionEntry = int32_t QUENMARK_CALL(void);
using OpenConsoleEntry = int32_t QUENMARK_CALL(void);
using InNativeConsoleEntry = int16_t QUENMARK_CALL(void);
using CloseConsoleEntry = void QUENMARK_CALL(void);
using WriteLnEntry = void QUENMARK_CALL(const char *text);
using ReadLnEntry = CountedString QUENMARK_CALL(int32_t count);
using URLDecodeEntry = CountedString QUENMARK_CALL(const char *text);
using PHPDateNowEntry = CountedString QUENMARK_CALL(const char *format);
using GetCGIArgsEntry = int16_t QUENMARK_CALL(const char *query, Value *list);

using ConsoleOpenEntry = int32_t QUENMARK_CALL(void);
using ConsoleTitleEntry = void QUENMARK_CALL(const char *title);
using PauseEntry = void QUENMARK_CALL(void);
using HideConsoleEntry = void QUENMARK_CALL(void);
using ShowConsoleEntry = void QUENMARK_CALL(void);
using ClsEntry = void QUENMARK_CALL(void);
using URLEncodeEntry = CountedString QUENMARK_CALL(const char *text);
}
