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

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer &) = delete;
  TextBuffer &operator=(const TextBuffer &) = delete;
  ~TextBuffer() {
    if (bytes_ != inline_) std::free(bytes_);
  }

  TextBuffer &operator+=(char c) {
    if (Reserve(1)) bytes_[size_++] = c;
    return *this;
  }

  TextBuffer &operator+=(std::string_view text) {
    if (!text.empty() && Reserve(text.size())) {
      std::memcpy(bytes_ + size_, text.data(), text.size());
      size_ += text.size();
    }
    return *this;
  }

  // Whether memory ran out on the way; the text is then incomplete.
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
    void *grown = bytes_ == inline_ ? std::malloc(capacity) : std::realloc(bytes_, capacity);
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

}  // namespace quenmark
