/* refcgi: the smallest CGI program of cgidemo's architecture, the floor the
 * benchmark measures cgidemo against. A dynamically linked C program that
 * loads its support library by bare name with dlopen, reads the posted body,
 * splits the query string and writes a page of about 50 lines through stdio:
 * header, page lines and the environment listing. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The process environment as NAME=value strings, listed in its own order at the end of the page. */
extern char **environ;

/* The signatures of the four library entries looked up by name below; each must match the
   library's own definition, as dlsym checks no types. */
typedef int VersionFn(void);
typedef void DateFn(char *, size_t);
typedef size_t DecodeFn(char *, size_t);
typedef void HtmlFn(const char *, size_t, FILE *);

/* Escapes a NUL-terminated string through the library's escaper, so arguments, the query and
   environment entries cannot add markup. */
static void PutHtml(HtmlFn *html, const char *text) { html(text, strlen(text), stdout); }

int main(int argc, char **argv) {
  /* A bare name makes the dynamic loader search its usual paths; RTLD_LAZY binds each entry on its
     first call. */
  void *lib = dlopen("librefcgi.so", RTLD_LAZY | RTLD_LOCAL);
  if (lib == NULL) {
    fprintf(stderr, "refcgi: %s\n", dlerror());
    return 1;
  }
  VersionFn *version = (VersionFn *)dlsym(lib, "RefVersion");
  DateFn *date = (DateFn *)dlsym(lib, "RefDateNow");
  DecodeFn *decode = (DecodeFn *)dlsym(lib, "RefURLDecode");
  HtmlFn *html = (HtmlFn *)dlsym(lib, "RefPutHtml");
  /* A missing entry ends the run with status 1 before anything is written, so no half page is
     sent. */
  if (version == NULL || date == NULL || decode == NULL || html == NULL) return 1;

  fputs("Content-Type: text/html\n\n\n", stdout);
  fputs("<html><head></head><body  bgcolor=\"#FFFFB3\">\n", stdout);
  fputs("<h2>Reference CGI program</h2><p>\r\n\n", stdout);
  char when[64];
  date(when, sizeof when);
  int v = version();
  /* The version counts hundredths: RefVersion's 152 gives 152 / 100 = 1 and 152 % 100 = 52,
     printed as 1.52. */
  printf(" - Running library version %d.%02d - the date is %s<br>\r\n\n", v / 100, v % 100, when);
  fputs("This program \n", stdout);
  fputs(isatty(STDOUT_FILENO) ? "runs on a terminal<p>\n\n" : "runs under a web server<p>\n\n", stdout);

  const char *lengthText = getenv("CONTENT_LENGTH");
  /* A missing, non-numeric, zero or negative length gives less than 1 and ends the page below
     without reading stdin. */
  long length = lengthText != NULL ? strtol(lengthText, NULL, 10) : 0;
  if (length < 1) {
    fputs("No CONTENT_LENGTH: POST some data to this program<br>\r\n\n</body></html>\n", stdout);
    return 0;
  }
  printf("CGI content length = %ld characters - \r\n\n", length);
  fputs("The command line is [", stdout);
  for (int i = 1; i < argc; ++i) {
    if (i > 1) putchar(' ');
    PutHtml(html, argv[i]);
  }
  fputs("]<p>\n\n", stdout);

  char *body = malloc((size_t)length + 1);
  if (body == NULL) return 1;
  /* fread can return fewer bytes than CONTENT_LENGTH; got, not length, bounds all later work on
     the body. */
  size_t got = fread(body, 1, (size_t)length, stdin);
  char *value = memchr(body, '=', got);
  /* The value starts after the first '=', or is the whole body without one: "name=a+b" (got 8)
     gives "a+b", length 3. */
  value = value != NULL ? value + 1 : body;
  size_t valueLength = got - (size_t)(value - body);
  fputs("<b>You input was: [", stdout);
  html(value, valueLength, stdout);
  fputs("] (non-decoded)</b><p>\n", stdout);
  /* Decoding in place only shrinks the value: "a%41" becomes "aA", length 2. */
  valueLength = decode(value, valueLength);
  fputs("<h2>You input was: [", stdout);
  html(value, valueLength, stdout);
  fputs("] (URL-decoded)</h2>\n", stdout);

  const char *query = getenv("QUERY_STRING");
  if (query == NULL) query = "";
  fputs("<hr>The CGI QUERY_STRING was [", stdout);
  PutHtml(html, query);
  fputs("]<br>\n", stdout);
  int index = 0;
  for (const char *entry = query; *entry != '\0';) {
    /* Pieces end at '&' or at the query's end; empty pieces are skipped, so "a&&b" lists Arg(0)=a
       and Arg(1)=b. */
    size_t n = strcspn(entry, "&");
    if (n > 0) {
      printf("CGI Arg(%d)=[", index++);
      html(entry, n, stdout);
      fputs("]<br>\n", stdout);
    }
    entry += n;
    if (*entry == '&') ++entry;
  }
  fputs("<hr>\n<b>Here's your server environment</b><br>\r\n\n", stdout);
  for (char **e = environ; *e != NULL; ++e) {
    PutHtml(html, *e);
    fputs("<br>\n", stdout);
  }
  fputs("<br>\n</body></html>\n", stdout);
  free(body);
  return 0;
}
