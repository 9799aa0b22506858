// Owner of a counted string: a text result of the support library (the
// program owns every string the library returns and releases it here), or a
// page line the program builds in one.
#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "automation/counted_string_make.h"

class LibString {
 public:
  explicit LibString(CountedString text = nullptr) : text_(text) {}
  LibString(LibString &&other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  LibString &operator=(LibString &&other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  LibString(const LibString &) = delete;
  LibString &operator=(const LibString &) = delete;
  ~LibString() { CountedStringFree(text_); }

  // The bytes, NUL bytes included.
  std::string_view View() const {
    return text_ != nullptr ? std::string_view(text_, CountedStringLength(text_)) : std::string_view();
  }

  // The text as NUL-terminated bytes.
  const char *CString() const { return text_ != nullptr ? text_ : ""; }

  // Gives the text length bytes, keeping its first ones (the rest are not
  // set), and returns them; std::bad_alloc when memory runs out.
  char *Resize(std::size_t length) {
    if (length > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    CountedString resized = CountedStringResize(text_, static_cast<uint32_t>(length));
    if (resized == nullptr) throw std::bad_alloc();
    text_ = resized;
    return text_;
  }

 private:
  CountedString text_;
};
