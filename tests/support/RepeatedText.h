// A text of gigabytes that takes a megabyte: one block of the repeated
// unit, mapped again and again side by side in address space, and a zero
// page after the last copy as its NUL. The entries' size limits are at
// 4 GiB; this gives them a real input past that without using the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace test {

class RepeatedText {
 public:
  // unit repeated count times, then a NUL. Fails the current test, and
  // data() is null, when the address space cannot be had.
  RepeatedText(std::string_view unit, std::uint64_t count);
  RepeatedText(const RepeatedText &) = delete;
  RepeatedText &operator=(const RepeatedText &) = delete;
  ~RepeatedText();

  const char *data() const { return text_; }
  std::uint64_t size() const { return size_; }

 private:
  void Map(std::string_view unit, int file);

  void *region_ = nullptr;
  std::size_t regionSize_ = 0;
  const char *text_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace test
