// Owner of a text result of the support library: the program owns every
// string the library returns and releases it here.
#pragma once

#include <string_view>
#include <utility>

#include "automation/counted_string.h"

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

 private:
  CountedString text_;
};
