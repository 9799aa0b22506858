// Failures: a number and a description, raised by a failing call or
// conversion and caught by the trap of Main or of IsDLLInstalled.
//
// The numbers are those of the classic Basic runtime:
//    6  Overflow                     a 16- or 32-bit value left its range
//    7  Out of memory
//    9  Subscript out of range       a list index outside the list's bounds
//   13  Type mismatch                a text that is no number; a list that is
//                                    no array; an element with no text form
//   48  Error in loading DLL         the support library cannot be loaded
//                                    (the loader's reason follows)
//   51  Internal error               any other exception: a fault of the
//                                    program, never of the request
//  453  Can't find DLL entry point   an entry is missing from the library
#pragma once

#include <string>
#include <utility>

enum FailureNumber : int {
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kErrorLoadingLibrary = 48,
  kInternalError = 51,
  kEntryPointNotFound = 453,
};

class Failure {
 public:
  Failure(int number, std::string description) : number_(number), description_(std::move(description)) {}

  int Number() const { return number_; }
  const std::string &Description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

inline Failure OverflowFailure() { return Failure(kOverflow, "Overflow"); }
inline Failure OutOfMemoryFailure() { return Failure(kOutOfMemory, "Out of memory"); }
inline Failure InternalErrorFailure() { return Failure(kInternalError, "Internal error"); }
inline Failure TypeMismatchFailure() { return Failure(kTypeMismatch, "Type mismatch"); }
