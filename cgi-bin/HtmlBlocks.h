// HTML escaping a block of bytes at a time, written once for any vector
// width. Each file that includes this compiles its own private copy for its
// own instruction set (HtmlTextBytes.cpp, HtmlTextSse2.cpp,
// HtmlTextAvx2.cpp), so nothing here may have external linkage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "HtmlLoops.h"

namespace {  // NOLINT: one private copy per instruction set, see above

// What each byte becomes in the page: itself, or its reference, padded to 8
// bytes so that one 8-byte copy writes any of them.
struct HtmlTable {
  char text[256][8];
  std::uint8_t length[256];
};

constexpr HtmlTable MakeHtmlTable() {
  HtmlTable table{};
  for (int c = 0; c < 256; ++c) {
    table.text[c][0] = static_cast<char>(c);
    table.length[c] = 1;
  }
  struct Reference {
    unsigned char c;
    const char *text;
  };
  const Reference references[] = {{'&', "&amp;"}, {'<', "&lt;"},   {'>', "&gt;"},
                                  {'"', "&quot;"}, {'\'', "&#39;"}, {'\0', "&#xFFFD;"}};
  for (const Reference &r : references) {
    std::uint8_t n = 0;
    for (; r.text[n] != '\0'; ++n) table.text[r.c][n] = r.text[n];
    table.length[r.c] = n;
  }
  return table;
}

constexpr HtmlTable kHtml = MakeHtmlTable();

inline char *PutHtml(char *out, char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  std::memcpy(out, kHtml.text[byte], 8);
  return out + kHtml.length[byte];
}

// A block type V offers Load, Store, Zero, Add, And, Sum (of its byte lanes), and
// for a block of text: ReferenceMask, a bit for each byte that needs a
// reference, and ExtraLengths, per byte what its reference adds to the
// length (at most 7).

// Loaded kWidth bytes from kLastLanes + 32 - kWidth + n, a mask that keeps a
// block's last n lanes (n at most kWidth, kWidth at most 32).
alignas(64) constexpr unsigned char kLastLanes[64] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The bytes the references add to [in, end); in is left at the first byte
// not counted. The per-lane byte counters are added up every 36 blocks,
// before they can wrap (36 x 7 < 256). The bytes after the last whole block
// are counted too where the input is at least a block long: its last block,
// read again from the end, with the lanes already counted masked off (a
// value of a page is often a block and a few bytes).
template <class V>
std::size_t CountHtmlBlocks(const char *&in, const char *end) {
  static_assert(V::kWidth <= 32);
  const char *const start = in;
  std::size_t blocks = static_cast<std::size_t>(end - in) / V::kWidth, at = 0, extra = 0;
  while (blocks > 0) {
    const std::size_t batch = blocks < 36 ? blocks : 36;
    typename V::Block counts = V::Zero();
    for (std::size_t i = 0; i < batch; ++i, at += V::kWidth)
      counts = V::Add(counts, V::ExtraLengths(V::Load(start + at)));
    blocks -= batch;
    extra += V::Sum(counts);
  }
  in = start + at;
  const std::size_t rest = static_cast<std::size_t>(end - in);
  if (rest > 0 && at > 0) {
    const typename V::Block lanes = V::Load(reinterpret_cast<const char *>(kLastLanes) + 32 - V::kWidth + rest);
    extra += V::Sum(V::And(V::ExtraLengths(V::Load(end - V::kWidth)), lanes));
    in = end;
  }
  return extra;
}

// Writes [in, end) escaped at out, whole blocks only, while a block and one
// more lie ahead (the run copies read up to a block ahead); in is left at the
// first byte not written. A block without references is stored whole; in
// one with references, each run before a reference is copied with one block
// store, and what a store writes past its run is overwritten next. out needs
// a block of room beyond what is written.
template <class V>
char *WriteHtmlBlocks(char *out, const char *&in, const char *end) {
  // Input and output are indexed alike: byte i of the input goes to
  // shifted[i], shifted moving on by what each reference adds. Local copies,
  // which the stores through out cannot change.
  const char *const start = in;
  char *shifted = out;
  std::size_t at = 0;
  const std::size_t size = static_cast<std::size_t>(end - in);
  for (; size - at >= 2 * V::kWidth; at += V::kWidth) {
    const typename V::Block block = V::Load(start + at);
    std::uint32_t mask = V::ReferenceMask(block);
    if (mask == 0) {
      V::Store(shifted + at, block);
      continue;
    }
    std::size_t run = at;
    do {
      const std::size_t special = at + static_cast<unsigned>(__builtin_ctz(mask));
      V::Store(shifted + run, V::Load(start + run));
      const unsigned char c = static_cast<unsigned char>(start[special]);
      std::memcpy(shifted + special, kHtml.text[c], 8);
      shifted += kHtml.length[c] - 1;
      run = special + 1;
      mask &= mask - 1;
    } while (mask != 0);
    V::Store(shifted + run, V::Load(start + run));
  }
  in = start + at;
  return shifted + at;
}

}  // namespace
