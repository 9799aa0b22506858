// The environment listing that ends every full page, and the page end.
#pragma once

void WriteEnvironmentHeading();

// One line per environment entry, then a line with "<br>" alone. The
// position counter is 16-bit: past position 32767 it overflows.
void ShowServerEnvironment();

void WritePageEnd();
