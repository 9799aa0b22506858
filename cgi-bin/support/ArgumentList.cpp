/*
 * Answers bounds and element queries on the argument list by calling the value API and turning
 * each status it returns into a numbered Failure through RaiseFor.
 */
#include "support/ArgumentList.h"

#include "Failure.h"
#include "support/LibString.h"

namespace {

void RaiseFor(ValueStatus status) {
  switch (status) {
    case VALUE_OK: return;
    case VALUE_INDEX_OUT_OF_RANGE: throw Failure(kSubscriptOutOfRange, "Subscript out of range");
    case VALUE_OUT_OF_MEMORY: throw Failure(kOutOfMemory, "Out of memory");
    // Every status not handled above counts as a type mismatch.
    default: throw TypeMismatchFailure();
  }
}

}  // namespace

int64_t ArgumentList::LowerBound() const {
  int64_t lower = 0, upper = 0;
  RaiseFor(ValueArrayBounds(&value_, &lower, &upper));
  return lower;
}

int64_t ArgumentList::UpperBound() const {
  int64_t lower = 0, upper = 0;
  RaiseFor(ValueArrayBounds(&value_, &lower, &upper));
  return upper;
}

std::string ArgumentList::ElementText(int64_t index) const {
  CountedString text = nullptr;
  RaiseFor(ValueElementText(&value_, index, &text));
  // The LibString owns the returned text and frees it after the bytes are copied into the
  // std::string.
  return std::string(LibString(text).View());
}
