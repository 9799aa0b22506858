// One whole request in this process, with the real library loaded by bare
// name as the program loads it. The input is cut at NUL bytes into
//   CONTENT_LENGTH \0 QUERY_STRING \0 entry \0 entry \0 entry \0 body
// (a field the input ends before is left unset; entries are NAME=value).
// The body is standard input, the page is caught on standard output, and it
// must be well-formed: the header first, the closing tags last unless the
// no-body path ended the run, every "<" opening one of the page's own tags,
// and the marker "<zz" (from the dictionary) never showing unescaped.
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Failure.h"
#include "Main.h"
#include "PostedInput.h"
#include "process/process.h"

namespace {

constexpr std::string_view kHeader = "Content-Type: text/html\n\n";
constexpr std::string_view kPageEnd = "</body></html>\n";
constexpr std::string_view kNoBodyEnd =
    "You need to <b>POST</b> data to this program using the HTML form code suggested for TEST.HTM<br>\r\n\n";
// Every tag the page writes itself.
constexpr std::string_view kOwnTags[] = {"<html>", "<head>", "</head>", "<body ", "<h2>", "</h2>", "<p>", "<a href=",
                                         "</a>",   "<br>",   "<b>",     "</b>",   "<hr>", "</body>", "</html>"};

struct Request {
  std::optional<std::string> contentLength;
  std::optional<std::string> queryString;
  std::vector<std::string> entries;
  std::string_view body;
};

Request Cut(std::string_view input) {
  Request request;
  std::optional<std::string> fields[5];
  for (auto &field : fields) {
    const std::size_t end = input.find('\0');
    if (end == std::string_view::npos) {
      field = std::string(input);
      input = {};
      break;
    }
    field = std::string(input.substr(0, end));
    input.remove_prefix(end + 1);
  }
  request.contentLength = fields[0];
  request.queryString = fields[1];
  for (int i = 2; i < 5; ++i)
    if (fields[i] && !fields[i]->empty()) request.entries.push_back(*fields[i]);
  request.body = input;
  return request;
}

void SetEnvironment(const Request &request) {
  clearenv();
  if (request.contentLength) setenv("CONTENT_LENGTH", request.contentLength->c_str(), 1);
  if (request.queryString) setenv("QUERY_STRING", request.queryString->c_str(), 1);
  for (const std::string &entry : request.entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) continue;  // setenv takes no such name
    setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
  }
}

// Whether the run takes the no-body path: no length, or one that is no
// number or below 1 (the program's own conversion decides). The entries may
// set CONTENT_LENGTH too, so the environment is asked.
bool ExpectsNoBody() {
  const char *length = getenv("CONTENT_LENGTH");
  if (length == nullptr || *length == '\0') return true;
  try {
    return ContentLengthFrom(length) < 1;
  } catch (const Failure &) {
    return true;
  }
}

int MemoryFile(const char *name) {
  const int fd = memfd_create(name, 0);
  if (fd < 0) std::abort();
  return fd;
}

std::string Contents(int fd) {
  std::string text(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
  if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) std::abort();
  return text;
}

void Rewind(int fd, std::string_view contents) {
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) std::abort();
  if (!contents.empty() && write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size()))
    std::abort();
  if (lseek(fd, 0, SEEK_SET) != 0) std::abort();
}

int standardInput, standardOutput, standardError;  // the memory files
int savedInput, savedOutput, savedError;           // the fuzzer's own

void Fail(const char *property, const std::string &page, const std::string &log) {
  dup2(savedError, STDERR_FILENO);
  std::fprintf(stderr, "request: %s\n--- page ---\n%s\n--- log ---\n%s\n", property, page.c_str(), log.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Characters are counted as the program counts them under a UTF-8 locale.
  std::setlocale(LC_ALL, "C.UTF-8");
  static char name[] = "cgidemo";
  static char *argv[] = {name, nullptr};
  platform::RememberArguments(1, argv);
  standardInput = MemoryFile("stdin");
  standardOutput = MemoryFile("stdout");
  standardError = MemoryFile("stderr");
  savedInput = dup(STDIN_FILENO);
  savedOutput = dup(STDOUT_FILENO);
  savedError = dup(STDERR_FILENO);
  // Sanitizer reports go to the real standard error even while the run's own
  // is caught.
  __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<intptr_t>(savedError)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const Request request = Cut(std::string_view(reinterpret_cast<const char *>(data), size));
  SetEnvironment(request);
  Rewind(standardInput, request.body);
  Rewind(standardOutput, {});
  Rewind(standardError, {});
  dup2(standardInput, STDIN_FILENO);
  dup2(standardOutput, STDOUT_FILENO);
  dup2(standardError, STDERR_FILENO);
  try {
    Main();
  } catch (const EndOfRun &) {
  }
  dup2(savedInput, STDIN_FILENO);
  dup2(savedOutput, STDOUT_FILENO);
  dup2(savedError, STDERR_FILENO);

  const std::string page = Contents(standardOutput);
  const std::string log = Contents(standardError);
  if (page.compare(0, kHeader.size(), kHeader) != 0) Fail("the page starts with the header", page, log);
  const bool noBody = ExpectsNoBody();
  const std::string_view end = noBody ? kNoBodyEnd : kPageEnd;
  if (page.size() < end.size() || page.compare(page.size() - end.size(), end.size(), end) != 0)
    Fail(noBody ? "the no-body page ends with its explanation" : "the page ends with the closing tags", page, log);
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    bool own = false;
    for (std::string_view tag : kOwnTags) own = own || page.compare(at, tag.size(), tag) == 0;
    if (!own) Fail("every < opens one of the page's own tags", page, log);
  }
  if (page.find("<zz") != std::string::npos) Fail("the marker <zz never shows unescaped", page, log);
  return 0;
}
