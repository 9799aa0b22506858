// Pieces the page and the log entries are built from.
#pragma once

inline constexpr const char kCRLF[] = "\r\n";
