/* The library's entries, listed once: name, result and parameters, in the
 * order of the Windows DLL's module-definition file. Everything else follows
 * this list:
 *   - the library's exports (its version script, quenmark.def), and the
 *     stand-in libraries that each lack one entry: quenmark/CMakeLists.txt
 *     and tests/fixtures/CMakeLists.txt read the names from here;
 *   - the binding's signatures and table (cgi-bin/support), which the
 *     compiler holds against quenmark.h's declarations;
 *   - quenmark.h's declarations, the exports of the built library and the
 *     table of entries in docs/library.md are checked against it
 *     (tests/library, tests/docs).
 * One ENTRY line each, as CMake reads them. */
#ifndef QUENMARK_ENTRIES_H
#define QUENMARK_ENTRIES_H

#define QUENMARK_ENTRIES(ENTRY)                          \
  ENTRY(LibVersion, int32_t, (void))                     \
  ENTRY(OpenConsole, int32_t, (void))                    \
  ENTRY(CloseConsole, void, (void))                      \
  ENTRY(InNativeConsole, int16_t, (void))                \
  ENTRY(WriteLn, void, (const char *text))               \
  ENTRY(ReadLn, CountedString, (int32_t count))          \
  ENTRY(URLDecode, CountedString, (const char *text))    \
  ENTRY(URLEncode, CountedString, (const char *text))    \
  ENTRY(GetCGIArgs, int16_t, (const char *query, Value *list)) \
  ENTRY(PHPDateNow, CountedString, (const char *format))

#endif
