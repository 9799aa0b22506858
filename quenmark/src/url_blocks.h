// URL decoding a block of bytes at a time, written once for any vector
// width. Each file that includes this compiles its own private copy for its
// own instruction set (url_decode_bytes.cpp, url_decode_sse2.cpp,
// url_decode_avx2.cpp), so nothing here may have external linkage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "url_decode_loops.h"

namespace quenmark {
namespace {  // NOLINT: one private copy per instruction set, see above

struct HexTable {
  unsigned char value[256];
};

// The value of each byte as a hex digit, 0xFF for a byte that is none.
constexpr HexTable MakeHexTable() {
  HexTable table{};
  for (int c = 0; c < 256; ++c) {
    table.value[c] = 0xFF;
    if (c >= '0' && c <= '9') table.value[c] = static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f') table.value[c] = static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') table.value[c] = static_cast<unsigned char>(c - 'A' + 10);
  }
  return table;
}

constexpr HexTable kHex = MakeHexTable();

// Decodes [in, end) into out, whole blocks only, while two blocks and two
// bytes lie ahead; in is left at the first byte not decoded. In each block
// every + becomes a blank; a block without % is stored whole, in one with %
// the runs between the escapes are copied from the block one store each
// (what a store writes past its run is overwritten next). The output never
// gets ahead of the input, so the stores stay inside out's room for the
// whole text.
template <class V>
char *DecodeURLBlocks(char *out, const char *&in, const char *end) {
  // Local copies, which the stores through out cannot change.
  const char *from = in;
  char *to = out;
  alignas(64) char block[2 * V::kWidth] = {};
  while (end - from >= 2 * V::kWidth + 2) {
    typename V::Block bytes = V::Load(from);
    bytes = V::Xor(bytes, V::And(V::Equal(bytes, V::Splat('+')), V::Splat('+' ^ ' ')));
    std::uint32_t percents = V::Mask(V::Equal(bytes, V::Splat('%')));
    if (percents == 0) {
      V::Store(to, bytes);
      from += V::kWidth;
      to += V::kWidth;
      continue;
    }
    // Byte i of the block goes to to[i]; to falls back by two at each escape.
    V::Store(block, bytes);
    std::size_t run = 0;  // start of the block's bytes not yet written
    do {
      const std::size_t escape = static_cast<unsigned>(__builtin_ctz(percents));
      V::Store(to + run, V::Load(block + run));
      const unsigned high = kHex.value[static_cast<unsigned char>(from[escape + 1])];
      const unsigned low = kHex.value[static_cast<unsigned char>(from[escape + 2])];
      if ((high | low) < 16) {
        to[escape] = static_cast<char>(high << 4 | low);
        to -= 2;
        run = escape + 3;  // a valid escape's digits are never %
      } else {
        to[escape] = '%';
        run = escape + 1;
      }
      percents &= percents - 1;
    } while (percents != 0);
    if (run < V::kWidth) {
      V::Store(to + run, V::Load(block + run));
      run = V::kWidth;
    }
    from += run;  // past the block, or past an escape that reached into the next
    to += run;
  }
  in = from;
  return to;
}

}  // namespace

}  // namespace quenmark
