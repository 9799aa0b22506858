/*
 * Runs the start-up checks on the support library and writes the log entries for the checks that
 * fail. IsDLLInstalled catches the library's failure itself, while the entry writers let any
 * failure through.
 */
#include "StartupChecks.h"

#include <string>

#include "AppLog.h"
#include "Failure.h"
#include "PageText.h"
#include "VersionText.h"
#include "support/Quenmark.h"

bool IsDLLInstalled() {
  bool installed = true;
  try {
    // The version returned is not used; only whether the call raises a failure matters.
    quenmark::LibVersion();
  } catch (const Failure &failure) {
    installed = false;
    // The entry has a closing parenthesis and no opening one.
    WriteAppLog("Error " + std::to_string(failure.Number()) + " - " + failure.Description() + ") in IsDLLInstalled()",
                kLogTypeError);
  }
  return installed;
}

void WriteWrongVersionEntry() {
  // This calls LibVersion again, so a failure here passes on to the caller.
  WriteAppLog("Wrong DLL version for this test program version v" + VersionText(quenmark::LibVersion()) + " found" +
                  kCRLF + "I want version v" + VersionText(MinLibVersion),
              kLogTypeError);
}

void WriteNotInstalledEntry() {
  WriteAppLog(std::string(kCRLF) + "DLL QUENMARK.DLL is not installed or in the PATH", kLogTypeError);
}

void WriteNoConsoleEntry() {
  WriteAppLog(std::string(kCRLF) + "TOLGO" + " Couldn't open a console window", kLogTypeError);
}
