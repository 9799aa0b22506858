// The URL decoding loops of each width, one file each: url_decode_bytes.cpp
// (every build), url_decode_sse2.cpp and url_decode_avx2.cpp (where the
// build has them, see platform::kBuilt). A block loop does whole blocks only
// (see url_blocks.h) and leaves in at the first byte it did not take; the
// byte loop takes the rest up to end. The AVX2 loop runs only where
// platform::Offered<platform::Avx2Width>(); platform::WidestFirst chooses.
#pragma once

#include "cpu/block_width.h"

namespace quenmark {

// Decodes [in, end) into out and returns the end of what it wrote; out has
// room for end - in bytes (decoding never lengthens).
char *DecodeURLLoop(platform::ByteWidth, char *out, const char *&in, const char *end);
char *DecodeURLLoop(platform::Sse2Width, char *out, const char *&in, const char *end);
char *DecodeURLLoop(platform::Avx2Width, char *out, const char *&in, const char *end);

}  // namespace quenmark
