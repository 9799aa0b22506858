#include "PostedInput.h"

#include <limits>

#include "CharacterText.h"
#include "CommandLine.h"
#include "Failure.h"
#include "HtmlText.h"
#include "Integer16.h"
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
  quenmark::WriteLn(std::string("Error - CGI_CONTENT_LENGTH environment variable not set! - you probably accessed this "
                                "program directly<br>") +
                    kCRLF);
}

void WritePostNeededLine() {
  quenmark::WriteLn(
      std::string("You need to <b>POST</b> data to this program using the HTML form code suggested for TEST.HTM<br>") +
      kCRLF);
}

void WriteContentLengthLine(int32_t contentLength) {
  quenmark::WriteLn("CGI content length = " + std::to_string(contentLength) + " characters - " + kCRLF);
}

void WriteCommandLineLine(const char *lineFeed) {
  std::string line = "The command string argument (Command$) is [";
  AppendHtml(line, CommandLineText());
  line += "]<p>";
  line += lineFeed;
  quenmark::WriteLn(line);
}

int16_t FindEqualsPos(const std::string &value) { return ToInteger16(CharacterPosition(value, '=')); }

std::string CutAfterEquals(const std::string &value, int16_t equalsPos) {
  return std::string(CharactersFrom(value, Add16(equalsPos, 1)));
}

void WriteDecodedInputLine(const std::string &postedValue) {
  std::string line = "<h2>You input was: [";
  AppendHtml(line, quenmark::URLDecode(postedValue).View());
  line += "] (URL-decoded)</h2>";
  quenmark::WriteLn(line);
}

void WriteRawInputLine(const std::string &postedValue) {
  std::string line = "<b>You input was: [";
  AppendHtml(line, postedValue);
  line += "] (non-decoded)</b><p>";
  quenmark::WriteLn(line);
}

void WriteNothingInputLine() { quenmark::WriteLn("You didn't input anything"); }
