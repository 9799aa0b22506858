/* quenmark: console, line input and output, CGI argument splitting, URL
 * coding and PHP-style dates for CGI programs.
 *
 * Text arguments are NUL-terminated 8-bit text that the library does not
 * change. Text results are counted strings (see automation/counted_string.h):
 * the caller owns each one and releases it with CountedStringFree; a null
 * result is the empty text. */
#ifndef QUENMARK_H
#define QUENMARK_H

#include <stdint.h>

#include "automation/counted_string.h"
#include "automation/value.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QUENMARK_API __attribute__((visibility("default")))

/* The library's version times 100: 152 is version 1.52. */
QUENMARK_API int32_t LibVersion(void);

/* Prepares standard output for WriteLn and standard input for ReadLn.
 * Returns -1 when standard output is not open (no console), 0 otherwise.
 * From here on a reader that goes away no longer ends the process: what
 * cannot be delivered is dropped. Output still buffered at exit is written. */
QUENMARK_API int32_t OpenConsole(void);

/* Writes what is buffered and releases the console. */
QUENMARK_API void CloseConsole(void);

/* Non-zero when standard output is a terminal; zero otherwise, for example
 * a pipe to a web server. */
QUENMARK_API int16_t InNativeConsole(void);

/* Writes text and a line feed to standard output, buffered, in call order. */
QUENMARK_API void WriteLn(const char *text);

/* The next count bytes of standard input; fewer at the end of input, none
 * when count is below 1. */
QUENMARK_API CountedString ReadLn(int32_t count);

/* text with %XX escapes resolved and + turned into a blank; a malformed
 * escape is kept as it stands. */
QUENMARK_API CountedString URLDecode(const char *text);

/* text in application/x-www-form-urlencoded form: letters, digits and
 * -_.~ kept, a blank as +, every other byte as %XX. */
QUENMARK_API CountedString URLEncode(const char *text);

/* Splits a query string at each & into its entries, empty entries skipped.
 * For a non-empty query, list becomes an array with lower bound 0 whose
 * elements are the entries as text, exactly as they stand in the query (not
 * decoded); for an empty or null query it is left empty. Whatever list held
 * before is released. Returns the number of entries, at most 32767. */
QUENMARK_API int16_t GetCGIArgs(const char *query, Value *list);

/* The current local date and time in the format letters of PHP's date();
 * a backslash makes the next character literal. A null format gives the
 * default, QUENMARK_DEFAULT_DATE_FORMAT (2026-12-13 07:54:14). */
#define QUENMARK_DEFAULT_DATE_FORMAT "Y-m-d H:i:s"
QUENMARK_API CountedString PHPDateNow(const char *format);

#ifdef __cplusplus
}
#endif

#endif
