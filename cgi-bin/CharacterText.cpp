#include "CharacterText.h"

#include <cstdlib>
#include <cwchar>

namespace {

// The wide character of the one byte c, as btowc gives it (through mbrtowc,
// which the stepping needs anyway: one import fewer to bind at start);
// WEOF's value, which no character has, when c is no character of its own.
wchar_t WideCharacter(char c) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t length = std::mbrtowc(&wide, &c, 1, &state);
  return length <= 1 ? wide : static_cast<wchar_t>(WEOF);
}

// Steps through text one character at a time, calling visit(byteOffset,
// isTarget) for each; stops when visit returns false.
template <typename Visit>
void ForEachCharacter(std::string_view text, char target, Visit visit) {
  const wchar_t wideTarget = WideCharacter(target);
  std::mbstate_t state{};
  std::size_t offset = 0;
  while (offset < text.size()) {
    // Between characters (the state is the initial one after each whole
    // character, and is reset after an invalid one), a byte below 0x80 is a
    // character of its own in every multibyte character set a locale can
    // have (UTF-8, EUC, Big5, Shift JIS, GB18030), and two such characters
    // are equal when their bytes are: no conversion needed.
    const unsigned char byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      if (!visit(offset, byte != 0 && static_cast<char>(byte) == target)) return;
      ++offset;
      continue;
    }
    wchar_t wide = 0;
    std::size_t length = std::mbrtowc(&wide, text.data() + offset, text.size() - offset, &state);
    bool isTarget = false;
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      length = 1;  // an invalid or cut-off sequence: each byte is one character
      state = std::mbstate_t{};
    } else if (length == 0) {
      length = 1;  // a NUL byte
    } else {
      isTarget = wide == wideTarget;
    }
    if (!visit(offset, isTarget)) return;
    offset += length;
  }
}

bool BytesAreCharacters() { return MB_CUR_MAX == 1; }

}  // namespace

long long CharacterPosition(std::string_view text, char target) {
  if (BytesAreCharacters()) {
    std::size_t found = text.find(target);
    return found == std::string_view::npos ? 0 : static_cast<long long>(found) + 1;
  }
  long long position = 0, count = 0;
  ForEachCharacter(text, target, [&](std::size_t, bool isTarget) {
    ++count;
    if (isTarget) position = count;
    return !isTarget;
  });
  return position;
}

std::string_view CharactersFrom(std::string_view text, long long position) {
  if (position < 2) return text;
  if (BytesAreCharacters())
    return static_cast<unsigned long long>(position - 1) < text.size() ? text.substr(position - 1) : std::string_view();
  long long count = 0;
  std::size_t start = text.size();
  ForEachCharacter(text, '\0', [&](std::size_t offset, bool) {
    if (++count == position) {
      start = offset;
      return false;
    }
    return true;
  });
  return text.substr(start);
}
