// The process command line as one argument text.
#pragma once

#include <string>

// Keeps the arguments main() received.
void RememberCommandLine(int argc, char **argv);

// Everything after the program's own name (see platform/process); empty when
// there is nothing.
std::string CommandLineText();
