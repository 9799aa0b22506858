/*
 * Hands main's arguments to the platform layer, which builds the command-line text.
 */
#include "CommandLine.h"

#include "process/process.h"

void RememberCommandLine(int argc, char **argv) { platform::RememberArguments(argc, argv); }

std::string CommandLineText() { return platform::CommandLineText(); }
