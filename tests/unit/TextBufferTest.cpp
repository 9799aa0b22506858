#include "text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Texts around the buffer's own room and far past it come out as appended,
// whether they stay in place or move to the heap on the way.
TEST(TextBuffer, HoldsWhatWasAppended) {
  for (const std::size_t size : {0, 1, 127, 128, 129, 300, 100000}) {
    quenmark::TextBuffer buffer;
    std::string expected;
    for (std::size_t i = 0; expected.size() < size; ++i) {
      if (i % 3 == 0) {
        buffer += static_cast<char>('a' + i % 26);
        expected += static_cast<char>('a' + i % 26);
      } else {
        const std::string piece(i % 7, static_cast<char>('A' + i % 26));
        buffer += piece;
        expected += piece;
      }
    }
    buffer += std::string_view();
    EXPECT_FALSE(buffer.Failed());
    EXPECT_EQ(std::string(buffer.View()), expected) << size;
  }
}

}  // namespace
