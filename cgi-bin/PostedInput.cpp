#include "PostedInput.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "CharacterText.h"
#include "Failure.h"
#include "HtmlText.h"
#include "Integer16.h"
#include "process/process.h"
#include "PageText.h"
#include "support/Quenmark.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t ContentLengthFrom(const std::string &text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
  if (begin == end) throw TypeMismatchFailure();
  for (std::size_t i = begin; i < end; ++i)
    if (!IsDigit(text[i])) throw TypeMismatchFailure();
  // Every digit is checked first, so a long number with a letter in it is a
  // mismatch, not an overflow.
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
  long long magnitude = 0;
  for (std::size_t i = begin; i < end; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) throw OverflowFailure();
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void WriteMissingLengthLine() {
  quenmark::WriteLn({"Error - CGI_CONTENT_LENGTH environment variable not set! - you probably accessed this "
                     "program directly<br>",
                     kCRLF});
}

void WritePostNeededLine() {
  quenmark::WriteLn(
      {"You need to <b>POST</b> data to this program using the HTML form code suggested for TEST.HTM<br>", kCRLF});
}

void WriteContentLengthLine(int32_t contentLength) {
  quenmark::WriteLn({"CGI content length = ", std::to_string(contentLength), " characters - ", kCRLF});
}

void WriteCommandLineLine(const char *lineFeed) {
  std::string line = StartLine("The command string argument (Command$) is [");
  AppendHtml(line, platform::CommandLineText());
  line += "]<p>";
  line += lineFeed;
  quenmark::WriteLn(line);
}

int16_t FindEqualsPos(const PostedText &value) { return ToInteger16(CharacterPosition(value.View(), '=')); }

PostedText CutAfterEquals(PostedText &&value, int16_t equalsPos) {
  const std::string_view whole = value.View();
  value.DropFront(whole.size() - CharactersFrom(whole, Add16(equalsPos, 1)).size());
  return std::move(value);
}

namespace {

constexpr std::string_view kDecodedHead = "<h2>You input was: [", kDecodedTail = "] (URL-decoded)</h2>";
constexpr std::string_view kRawHead = "<b>You input was: [", kRawTail = "] (non-decoded)</b><p>";

}  // namespace

// The posted value can be as large as the body: its two lines are built in
// counted strings sized once, and each goes to WriteLn as it is.
void WriteDecodedInputLine(const PostedText &postedValue) {
  // The decoded value becomes its line in its own buffer, so the two are
  // never held side by side.
  LibString line = quenmark::URLDecode(postedValue.CString());
  const std::string_view decoded = line.View();
  const std::size_t htmlLength = HtmlLength(decoded);
  char *buffer = line.Resize(kDecodedHead.size() + htmlLength + kDecodedTail.size());
  EncloseHtmlInPlace(buffer, decoded.size(), htmlLength, kDecodedHead, kDecodedTail);
  quenmark::WriteLn(line);
}

void WriteRawInputLine(const PostedText &postedValue) {
  // Escaped a piece at a time straight into the line, with room for the
  // piece at its longest; the buffer is grown (a large one is remapped, not
  // copied) when that room runs out, and the room never written is never
  // touched. Sized for a value that grows by half when escaped, or, for a
  // value of one piece, for its longest escape, so it needs no growing.
  constexpr std::size_t kPiece = 64 * 1024;
  const std::string_view value = postedValue.View();
  const std::size_t room = value.size() <= kPiece ? value.size() * kLongestHtml : value.size() + value.size() / 2;
  std::size_t capacity = kRawHead.size() + room + kRawTail.size() + kHtmlSlack;
  LibString line;
  char *buffer = line.Resize(capacity);
  char *out = std::copy(kRawHead.begin(), kRawHead.end(), buffer);
  for (std::size_t done = 0; done < value.size();) {
    const std::string_view piece = value.substr(done, kPiece);
    const std::size_t written = static_cast<std::size_t>(out - buffer);
    const std::size_t needed = written + piece.size() * kLongestHtml + kRawTail.size() + kHtmlSlack;
    if (needed > capacity) {
      capacity = std::max(needed, capacity + capacity / 2);
      buffer = line.Resize(capacity);
      out = buffer + written;
    }
    out = WriteHtml(out, piece);
    done += piece.size();
  }
  out = std::copy(kRawTail.begin(), kRawTail.end(), out);
  line.Resize(static_cast<std::size_t>(out - buffer));
  quenmark::WriteLn(line);
}

void WriteNothingInputLine() { quenmark::WriteLn("You didn't input anything"); }
