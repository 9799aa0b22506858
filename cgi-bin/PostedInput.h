// The posted input: the body length, the no-body explanation, the length and
// command-line lines, the posted value and its two echoes.
#pragma once

#include <cstdint>
#include <string>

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
int16_t FindEqualsPos(const std::string &value);

// The characters of value from position equalsPos + 1, the addition made in
// 16 bits (Overflow when equalsPos is 32767).
std::string CutAfterEquals(const std::string &value, int16_t equalsPos);

void WriteDecodedInputLine(const std::string &postedValue);
void WriteRawInputLine(const std::string &postedValue);
void WriteNothingInputLine();
