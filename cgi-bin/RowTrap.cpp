#include "RowTrap.h"

#include <string>

#include "AppLog.h"
#include "PageText.h"

void WriteTrapEntry(const Failure &failure, int16_t lineMarker) {
  try {
    WriteAppLog(std::string(kCRLF) + "Error:" + std::to_string(failure.Number()) + " (" + failure.Description() +
                ") at line " + std::to_string(lineMarker));
  } catch (...) {
    // The log is the only channel; when even it fails there is nowhere to report.
  }
}
