// A growing run of bytes on the C heap, where the library builds a result
// before it becomes a counted string. The library carries no C++ runtime (a
// CGI program loads it at every start, and each runtime import costs a
// symbol binding), so it has no std::string, whose failures are exceptions:
// here a failed allocation marks the buffer failed and later appends do
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quenmark {

// Where a buffer's bytes go once they outgrow its own: the C heap. (A test
// gives a buffer a heap that runs out when it is told to.)
struct CHeap {
  static void *Allocate(std::size_t size) { return std::malloc(size); }
  static void *Reallocate(void *bytes, std::size_t size) { return std::realloc(bytes, size); }
  static void Free(void *bytes) { std::free(bytes); }
};

template <class Heap>
class BasicTextBuffer {
 public:
  BasicTextBuffer() = default;
  BasicTextBuffer(const BasicTextBuffer &) = delete;
  BasicTextBuffer &operator=(const BasicTextBuffer &) = delete;
  ~BasicTextBuffer() {
    if (bytes_ != inline_) Heap::Free(bytes_);
  }

  BasicTextBuffer &operator+=(char c) {
    if (Reserve(1)) bytes_[size_++] = c;
    return *this;
  }

  BasicTextBuffer &operator+=(std::string_view text) {
    if (!text.empty() && Reserve(text.size())) {
      std::memcpy(bytes_ + size_, text.data(), text.size());
      size_ += text.size();
    }
    return *this;
  }

  // Whether memory ran out on the way. The text then stays as it was before
  // that append: later appends do nothing, so it never has a hole.
  bool Failed() const { return failed_; }

  std::string_view View() const { return {bytes_, size_}; }

 private:
  bool Reserve(std::size_t more) {
    if (failed_) return false;
    if (capacity_ - size_ >= more) return true;
    if (more > SIZE_MAX / 2 - size_) {
      failed_ = true;
      return false;
    }
    std::size_t capacity = capacity_ * 2;
    while (capacity < size_ + more) capacity *= 2;
    // The first growth leaves the inline bytes for the heap.
    void *grown = bytes_ == inline_ ? Heap::Allocate(capacity) : Heap::Reallocate(bytes_, capacity);
    if (grown == nullptr) {
      failed_ = true;
      return false;
    }
    if (bytes_ == inline_) std::memcpy(grown, inline_, size_);
    bytes_ = static_cast<char *>(grown);
    capacity_ = capacity;
    return true;
  }

  // A date or a short text fits here and never reaches the heap.
  static constexpr std::size_t kInlineSize = 128;
  char inline_[kInlineSize];
  char *bytes_ = inline_;
  std::size_t size_ = 0;
  std::size_t capacity_ = kInlineSize;
  bool failed_ = false;
};

using TextBuffer = BasicTextBuffer<CHeap>;

}  // namespace quenmark
