/* quenmark: console, line input and output, CGI argument splitting, URL
 * coding and PHP-style dates for CGI programs.
 *
 * Text arguments are NUL-terminated 8-bit text that the library does not
 * change. Text results are counted strings (automation/counted_string.h):
 * the caller owns each one, reads its length with CountedStringLength and
 * releases it with CountedStringFree; a null result is the empty text. The
 * list is a Value (automation/value.h), read with ValueArrayBounds and
 * ValueElementText and released with ValueClear. On Linux libquenmark.so
 * exports these functions with its entries; on Windows the results are
 * BSTRs and VARIANTs, which the caller releases with the system's
 * SysFreeString and VariantClear.
 *
 * Installed (cmake --install), this header and the two it includes are in
 * include/quenmark, and pkg-config's quenmark gives the flags to build and
 * link against the library, which is installed in a folder of its own
 * (docs/library.md).
 *
 * When memory runs out, a text result is null and GetCGIArgs leaves the list
 * empty and returns 0 (ReadLn hands back what it has read). An entry refuses
 * the same way a result, or the room it is made in, larger than a counted
 * string holds (2^32 - 1 bytes: URLDecode's text, URLEncode's and
 * PHPDateNow's result, each of GetCGIArgs' entries) or a list with more
 * entries than it can count (2^32 - 1).
 *
 * On 32-bit Windows the entries use the stdcall convention and are exported
 * under their plain names (quenmark.def), as a DLL made for Basic callers. */
#ifndef QUENMARK_H
#define QUENMARK_H

#include <stdint.h>

#include "automation/counted_string.h"
#include "automation/value.h"

#ifdef __cplusplus
extern "C" {
#endif

/* QUENMARK_API marks an exported entry, QUENMARK_CALL its calling convention
 * (stdcall on 32-bit Windows, the only place where it differs). On Windows
 * the DLL's module-definition file, made from the library's list of
 * entries, alone decides the exports: a __declspec(dllexport) would add the decorated 32-bit names (LibVersion@0)
 * and export the entries a test stand-in leaves out. */
#if defined(_WIN32)
#define QUENMARK_API
#define QUENMARK_CALL __stdcall
#else
#define QUENMARK_API __attribute__((visibility("default")))
#define QUENMARK_CALL
#endif

/* The library's version times 100: 152 is version 1.52. */
QUENMARK_API int32_t QUENMARK_CALL LibVersion(void);

/* Prepares standard output for WriteLn and standard input for ReadLn.
 * Returns -1 when standard output is not open (no console), 0 otherwise.
 * From here on a reader that goes away no longer ends the process: what
 * cannot be delivered is dropped. Output still buffered at exit is written. */
QUENMARK_API int32_t QUENMARK_CALL OpenConsole(void);

/* Writes what is buffered and releases the console. */
QUENMARK_API void QUENMARK_CALL CloseConsole(void);

/* Non-zero when standard output is a terminal; zero otherwise, for example
 * a pipe to a web server. */
QUENMARK_API int16_t QUENMARK_CALL InNativeConsole(void);

/* Writes text and a line feed to standard output, buffered, in call order. */
QUENMARK_API void QUENMARK_CALL WriteLn(const char *text);

/* The next count bytes of standard input; fewer at the end of input, none
 * when count is below 1. */
QUENMARK_API CountedString QUENMARK_CALL ReadLn(int32_t count);

/* text with %XX escapes resolved and + turned into a blank; a malformed
 * escape is kept as it stands. */
QUENMARK_API CountedString QUENMARK_CALL URLDecode(const char *text);

/* text in application/x-www-form-urlencoded form: letters, digits and
 * -_.~ kept, a blank as +, every other byte as %XX. */
QUENMARK_API CountedString QUENMARK_CALL URLEncode(const char *text);

/* Splits a query string at each & into its entries, empty entries skipped.
 * For a non-empty query, list becomes an array with lower bound 0 whose
 * elements are the entries as text, exactly as they stand in the query (not
 * decoded); for an empty or null query it is left empty. On Windows each
 * element is a BSTR of UTF-16 text converted from the system code page, as
 * any Automation client reads it. Whatever list held before is released.
 * Returns the number of entries, at most 32767. */
QUENMARK_API int16_t QUENMARK_CALL GetCGIArgs(const char *query, Value *list);

/* The current local date and time in the format letters of PHP's date();
 * a backslash makes the next character literal. A null format gives the
 * default, QUENMARK_DEFAULT_DATE_FORMAT (2026-12-13 07:54:14). */
#define QUENMARK_DEFAULT_DATE_FORMAT "Y-m-d H:i:s"
QUENMARK_API CountedString QUENMARK_CALL PHPDateNow(const char *format);

#ifdef __cplusplus
}
#endif

#endif
