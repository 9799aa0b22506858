// The run confined once its start-up checks have passed: from then on it
// can only read the body, write the page and log (platform/confinement). The
// library's entries the rest of the run calls are looked up first, as the
// loader's message for a missing one is read from a file in some locales.
#pragma once

// When the kernel refuses, an error entry says why and the run goes on
// unconfined, as every other failure after start-up lets it.
void ConfineTheRun();
