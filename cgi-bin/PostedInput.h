// The posted input: the body length, the no-body explanation, the length and
// command-line lines, the posted value and its two echoes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "support/LibString.h"

// The posted value: the body as ReadLn returned it, from some byte on.
// Cutting off its front moves no bytes, however large the body.
class PostedText {
 public:
  PostedText() = default;
  explicit PostedText(LibString body) : body_(std::move(body)) {}

  std::string_view View() const { return body_.View().substr(start_); }
  // The value as NUL-terminated bytes (it ends at a NUL byte it holds).
  const char *CString() const { return body_.CString() + start_; }
  bool empty() const { return View().empty(); }
  void DropFront(std::size_t count) { start_ += count; }

 private:
  LibString body_;
  std::size_t start_ = 0;
};

// CONTENT_LENGTH as a 32-bit number (RFC 3875, 4.1.2): a decimal integer,
// blanks around it and a sign allowed. Type mismatch for anything else (a
// fraction, an exponent, hex, letters); Overflow outside the 32-bit range.
int32_t ContentLengthFrom(const std::string &text);

void WriteMissingLengthLine();
void WritePostNeededLine();
void WriteContentLengthLine(int32_t contentLength);
void WriteCommandLineLine(const char *lineFeed);

// The 16-bit character position of the first "=" in value, 0 if none;
// Overflow when it lies beyond position 32767.
int16_t FindEqualsPos(const PostedText &value);

// The characters of value from position equalsPos + 1, the addition made in
// 16 bits (Overflow when equalsPos is 32767, value then left whole).
PostedText CutAfterEquals(PostedText &&value, int16_t equalsPos);

void WriteDecodedInputLine(const PostedText &postedValue);
void WriteRawInputLine(const PostedText &postedValue);
void WriteNothingInputLine();
