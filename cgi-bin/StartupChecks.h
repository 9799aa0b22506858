// The start-up checks: is the support library there, is it recent enough,
// and the log entries written when a check fails.
#pragma once

#include <cstdint>

// The lowest LibVersion() accepted: version 1.19.
inline constexpr int32_t MinLibVersion = 119;

// True when LibVersion() could be called. When it cannot, logs the failure
// (its own trap) and returns false.
bool IsDLLInstalled();

void WriteWrongVersionEntry();
void WriteNotInstalledEntry();
void WriteNoConsoleEntry();
