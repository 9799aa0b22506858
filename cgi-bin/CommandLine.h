// The process command line as one argument text.
#pragma once

#include <string>

// Keeps the arguments main() received.
void RememberCommandLine(int argc, char **argv);

// The arguments after the program's own name joined by single blanks (a web
// server puts the words of an index-style query there); empty when none.
std::string CommandLineText();
