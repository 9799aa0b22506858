// The list value GetCGIArgs fills, owned by the program, and the four
// operations the program uses on it. Each raises a failure where the list
// cannot answer.
#pragma once

#include <cstdint>
#include <string>

#include "automation/value.h"

class ArgumentList {
 public:
  ArgumentList() = default;
  ArgumentList(const ArgumentList &) = delete;
  ArgumentList &operator=(const ArgumentList &) = delete;
  ~ArgumentList() { ValueClear(&value_); }

  // For the library to fill.
  Value *Raw() { return &value_; }

  bool IsEmpty() const { return ValueIsEmpty(&value_) != 0; }
  // Type mismatch when the list is not an array.
  int64_t LowerBound() const;
  int64_t UpperBound() const;
  // Subscript out of range outside the bounds; Type mismatch for an element
  // with no text form.
  std::string ElementText(int64_t index) const;

 private:
  Value value_{};
};
