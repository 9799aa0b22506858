/* A program of someone else's, built against the installed library alone
 * (its header found through pkg-config): calls every entry, checks each
 * answer and releases every result. Standard input holds "hello world";
 * standard output must be a file or pipe.
 *   outside_program <the library's version times 100>
 * Exits 1 after naming each wrong answer on standard error. */
#include <quenmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

static void Check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "wrong: %s\n", what);
    ++failures;
  }
}

/* Whether text holds exactly the length bytes of expected; releases text. */
static int TakeText(CountedString text, const char *expected, uint32_t length) {
  const int same = CountedStringLength(text) == length && (length == 0 || memcmp(text, expected, length) == 0);
  CountedStringFree(text);
  return same;
}

static int IsDigits(const char *text, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  return 1;
}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  Check(LibVersion() == atoi(argv[1]), "LibVersion gives the version");
  Check(OpenConsole() == 0, "OpenConsole finds standard output open");
  Check(InNativeConsole() == 0, "InNativeConsole sees no terminal");
  WriteLn("first line");

  Check(TakeText(ReadLn(5), "hello", 5), "ReadLn(5) gives the first five bytes");
  Check(TakeText(ReadLn(100), " world", 6), "ReadLn gives what is left at the end of input");
  Check(TakeText(ReadLn(0), "", 0), "ReadLn(0) gives nothing");

  /* A decoded NUL stays in the counted text. */
  Check(TakeText(URLDecode("a%20b+c%00d%zz"), "a b c\0d%zz", 10), "URLDecode resolves escapes and keeps a bad one");
  Check(TakeText(URLEncode("a b&c~"), "a+b%26c~", 8), "URLEncode gives form encoding");

  Value list;
  memset(&list, 0, sizeof list);
  Check(ValueIsEmpty(&list), "a zero-filled Value is empty");
  Check(GetCGIArgs("a=1&&b=%41", &list) == 2, "GetCGIArgs counts the non-empty entries");
  int64_t lower = -1, upper = -1;
  Check(ValueArrayBounds(&list, &lower, &upper) == VALUE_OK && lower == 0 && upper == 1,
        "the list is an array from 0 to 1");
  CountedString entry = NULL;
  Check(ValueElementText(&list, 0, &entry) == VALUE_OK && TakeText(entry, "a=1", 3), "entry 0 is a=1");
  entry = NULL;
  Check(ValueElementText(&list, 1, &entry) == VALUE_OK && TakeText(entry, "b=%41", 5), "entry 1 is b=%41, not decoded");
  Check(ValueElementText(&list, 2, &entry) == VALUE_INDEX_OUT_OF_RANGE, "entry 2 is out of range");
  /* A second call releases what the list held. */
  Check(GetCGIArgs("only", &list) == 1, "GetCGIArgs fills a list that held entries");
  ValueClear(&list);
  Check(ValueIsEmpty(&list), "ValueClear leaves the list empty");
  Check(GetCGIArgs("", &list) == 0 && ValueIsEmpty(&list), "an empty query leaves the list empty");
  Check(ValueArrayBounds(&list, &lower, &upper) == VALUE_NOT_AN_ARRAY, "an empty list has no bounds");

  CountedString date = PHPDateNow(NULL); /* 2026-12-13 07:54:14 */
  Check(CountedStringLength(date) == 19 && IsDigits(date, 0, 4) && date[4] == '-' && date[10] == ' ' &&
            date[13] == ':' && IsDigits(date, 17, 2),
        "PHPDateNow's default format is Y-m-d H:i:s");
  CountedStringFree(date);
  Check(TakeText(PHPDateNow("\\Y\\e\\s"), "Yes", 3), "PHPDateNow keeps escaped letters");

  WriteLn("last line");
  CloseConsole();
  return failures == 0 ? 0 : 1;
}
