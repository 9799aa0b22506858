/*
 * Builds test texts for every length from 0 to 300. For each length, it first makes one text of
 * the pieces repeated back to back and cut to that length. After that come filler-only texts, each
 * holding one piece that fits, placed at each block-edge offset and at the last two places where
 * it still fits. The results are returned in that order, length by length.
 */
#include "BlockEdgeInputs.h"

#include <cstddef>

std::vector<std::string> BlockEdgeInputs(std::initializer_list<std::string_view> pieces, char filler) {
  constexpr std::size_t kLongest = 300;
  // Either side of each edge of the first blocks, for both widths.
  constexpr std::size_t kEdges[] = {15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65};
  std::vector<std::string> inputs;
  for (std::size_t length = 0; length <= kLongest; ++length) {
    std::string dense;
    while (dense.size() < length)
      for (std::string_view piece : pieces) dense += piece;
    inputs.push_back(dense.substr(0, length));
    for (std::string_view piece : pieces) {
      if (piece.size() > length) continue;
      // A listed position can come up twice. For a 2-byte piece in 20 bytes, 15, 16, 17, 18 and 17
      // again fit, so five texts are made, two of them the same.
      std::vector<std::size_t> at(std::begin(kEdges), std::end(kEdges));
      at.push_back(length - piece.size());  // the piece ends the text
      // When the piece fills the whole text, length - size - 1 would wrap around, so this position
      // is added only when the text is longer than the piece.
      if (length > piece.size()) at.push_back(length - piece.size() - 1);
      for (std::size_t position : at) {
        if (position + piece.size() > length) continue;
        std::string text(length, filler);
        text.replace(position, piece.size(), piece);
        inputs.push_back(text);
      }
    }
  }
  return inputs;
}
