/* The reference program's support library: the few services a CGI page
 * needs, written the plain C way. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define REF_API __attribute__((visibility("default")))

REF_API int RefVersion(void) { return 152; }

/* The date as Y-m-d H:i:s in local time, into out. */
REF_API void RefDateNow(char *out, size_t size) {
  time_t now = time(NULL);
  struct tm local;
  localtime_r(&now, &local);
  strftime(out, size, "%Y-%m-%d %H:%M:%S", &local);
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* Decodes text in place: %XX escapes and + as a blank. */
REF_API size_t RefURLDecode(char *text, size_t length) {
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '+') {
      text[out++] = ' ';
    } else if (text[i] == '%' && i + 2 < length && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      text[out++] = (char)(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      text[out++] = text[i];
    }
  }
  return out;
}

/* Writes text HTML-escaped to out. */
REF_API void RefPutHtml(const char *text, size_t length, FILE *out) {
  size_t plain = 0;
  for (size_t i = 0; i < length; ++i) {
    const char *reference;
    switch (text[i]) {
      case '&': reference = "&amp;"; break;
      case '<': reference = "&lt;"; break;
      case '>': reference = "&gt;"; break;
      case '"': reference = "&quot;"; break;
      case '\'': reference = "&#39;"; break;
      default: continue;
    }
    fwrite(text + plain, 1, i - plain, out);
    fputs(reference, out);
    plain = i + 1;
  }
  fwrite(text + plain, 1, length - plain, out);
}
