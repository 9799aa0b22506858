/*
 * Looks up the library entries the run still needs, then confines the process; if that is refused,
 * the reason is logged and the run goes on.
 */
#include "RunConfinement.h"

#include <string>

#include "AppLog.h"
#include "confinement/confinement.h"
#include "support/Quenmark.h"

void ConfineTheRun() {
  quenmark::BindRunEntries();
  std::string reason;
  if (!platform::ConfineProcess("cgidemo", reason))
    WriteAppLog("Couldn't confine the process (" + reason + "); the run goes on unconfined", kLogTypeError);
}
