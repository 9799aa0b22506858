// The C signatures of the support library's entries, as the binding calls
// them.
#pragma once

#include <cstdint>

#include "automation/counted_string.h"
#include "automation/value.h"

extern "C" {
using LibVersionEntry = int32_t(void);
using OpenConsoleEntry = int32_t(void);
using InNativeConsoleEntry = int16_t(void);
using CloseConsoleEntry = void(void);
using WriteLnEntry = void(const char *text);
using ReadLnEntry = CountedString(int32_t count);
using URLDecodeEntry = CountedString(const char *text);
using PHPDateNowEntry = CountedString(const char *format);
using GetCGIArgsEntry = int16_t(const char *query, Value *list);

using ConsoleOpenEntry = int32_t(void);
using ConsoleTitleEntry = void(const char *title);
using PauseEntry = void(void);
using HideConsoleEntry = void(void);
using ShowConsoleEntry = void(void);
using ClsEntry = void(void);
using URLEncodeEntry = CountedString(const char *text);
}
