// Positions in a text count characters of the current locale's character
// set, an invalid byte counting as one character; in a single-byte locale such
// as the C locale (usual under a web server) a byte is a character.
#pragma once

#include <string_view>

// The 1-based position of the first character equal to target, 0 if none.
long long CharacterPosition(std::string_view text, char target);

// The text from the character at 1-based position to the end; empty past the
// end, the whole text for positions below 2.
std::string_view CharactersFrom(std::string_view text, long long position);
