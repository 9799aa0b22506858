#include "text_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// A heap that runs out once, at the allocation numbered failing (0 is the
// first growth past the buffer's own bytes), and then has memory again.
struct HeapRunningOutOnce {
  static inline int calls = 0;
  static inline int failing = -1;
  static void *Allocate(std::size_t size) { return calls++ == failing ? nullptr : std::malloc(size); }
  static void *Reallocate(void *bytes, std::size_t size) {
    return calls++ == failing ? nullptr : std::realloc(bytes, size);
  }
  static void Free(void *bytes) { std::free(bytes); }
};

// After an append that needed memory and got none, the buffer stays failed:
// neither an append that fits in the room it has nor one that would grow it
// (the heap has memory again) adds anything, so the text keeps no hole.
TEST(TextBuffer, StaysFailedOnceAnAllocationFails) {
  for (const int failing : {0, 1}) {
    HeapRunningOutOnce::calls = 0;
    HeapRunningOutOnce::failing = failing;
    quenmark::BasicTextBuffer<HeapRunningOutOnce> buffer;
    // 100 bytes in the buffer's own room, 200 after the first growth, 300
    // after the second.
    const std::string pieces[] = {std::string(100, 'a'), std::string(100, 'b'), std::string(100, 'c')};
    std::string kept;
    for (int i = 0; i <= failing; ++i) kept += pieces[i];
    for (const std::string &piece : pieces) buffer += piece;
    ASSERT_TRUE(buffer.Failed()) << "allocation " << failing;
    EXPECT_EQ(std::string(buffer.View()), kept) << "allocation " << failing;
    buffer += 'x';
    buffer += std::string_view("yz");
    buffer += std::string(1000, 'd');
    EXPECT_EQ(HeapRunningOutOnce::calls, failing + 1) << "no allocation after the failed one";
    EXPECT_TRUE(buffer.Failed());
    EXPECT_EQ(std::string(buffer.View()), kept) << "allocation " << failing;
  }
}

}  // namespace
