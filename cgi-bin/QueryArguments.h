// The query-string listing: the query string, the entry count and one line
// per entry of the list GetCGIArgs filled, between two rules.
#pragma once

#include <cstdint>

#include "support/ArgumentList.h"

void WriteQueryStringLine();
void WriteEntryCountLine(int16_t argCount);
void WriteArgumentLine(int16_t index, const ArgumentList &argList);
void WriteClosingRuleLine();
