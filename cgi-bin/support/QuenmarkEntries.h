// The C signatures of the support library's entries, as the binding calls
// them, in the library's calling convention (QUENMARK_CALL of its header):
// <name>Entry for each entry of the library's list (quenmark_entries.h), and
// the few the binding declares that the library lacks. Support/Quenmark.cpp
// holds each listed one against the library's own declaration.
#pragma once

#include <cstdint>

#include "automation/counted_string.h"
#include "automation/value.h"
#include "quenmark.h"
#include "quenmark_entries.h"

extern "C" {
#define QUENMARK_ENTRY_SIGNATURE(name, result, parameters) using name##Entry = result QUENMARK_CALL parameters;
QUENMARK_ENTRIES(QUENMARK_ENTRY_SIGNATURE)
#undef QUENMARK_ENTRY_SIGNATURE

// Declared for completeness (Quenmark.h); the library has none of them.
using ConsoleOpenEntry = int32_t QUENMARK_CALL(void);
using ConsoleTitleEntry = void QUENMARK_CALL(const char *title);
using PauseEntry = void QUENMARK_CALL(void);
using HideConsoleEntry = void QUENMARK_CALL(void);
using ShowConsoleEntry = void QUENMARK_CALL(void);
using ClsEntry = void QUENMARK_CALL(void);
}
