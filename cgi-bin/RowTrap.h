// The error trap of Main: one row runs under it, and a failing row writes
// one log entry with the current line marker instead of ending the run.
#pragma once

#include <cstdint>
#include <new>

#include "Failure.h"
#include "Main.h"

// Writes the trap's entry, "Error:<number> (<description>) at line <marker>".
void WriteTrapEntry(const Failure &failure, int16_t lineMarker);

// Runs one row under the trap. Returns false when the row failed; the
// failure has been logged and the caller goes on at the next row. Every
// exception is a failure here: a numbered one as it is, running out of
// memory as 7, anything else as 51, so the page is never cut off mid-run.
// Only the End rows' signal passes through.
template <typename Row>
bool Trap(const int16_t &lineMarker, Row &&row) {
  try {
    row();
    return true;
  } catch (const EndOfRun &) {
    throw;
  } catch (const Failure &failure) {
    WriteTrapEntry(failure, lineMarker);
  } catch (const std::bad_alloc &) {
    WriteTrapEntry(OutOfMemoryFailure(), lineMarker);
  } catch (...) {
    WriteTrapEntry(InternalErrorFailure(), lineMarker);
  }
  return false;
}
