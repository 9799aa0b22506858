// The HTML escaping loops of each width, one file each: HtmlTextBytes.cpp
// (every build), HtmlTextSse2.cpp and HtmlTextAvx2.cpp (where the build has
// them, see platform::kBuilt). A block loop does whole blocks (the count loop
// also the bytes after them, see HtmlBlocks.h) and leaves in at the first
// byte it did not take; the byte loop takes the rest up to end. The AVX2 loops run only where
// platform::Offered<platform::Avx2Width>(); platform::WidestFirst chooses.
#pragma once

#include <cstddef>

#include "cpu/block_width.h"

// The bytes the references add to [in, end).
std::size_t CountHtmlLoop(platform::ByteWidth, const char *&in, const char *end);
std::size_t CountHtmlLoop(platform::Sse2Width, const char *&in, const char *end);
std::size_t CountHtmlLoop(platform::Avx2Width, const char *&in, const char *end);

// Writes [in, end) escaped at out and returns the end of what it wrote; out
// needs kHtmlSlack bytes of room beyond that.
char *WriteHtmlLoop(platform::ByteWidth, char *out, const char *&in, const char *end);
char *WriteHtmlLoop(platform::Sse2Width, char *out, const char *&in, const char *end);
char *WriteHtmlLoop(platform::Avx2Width, char *out, const char *&in, const char *end);
