// Library versions for people: the value divided by 100 with as few decimals
// as it needs (152 is 1.52, 150 is 1.5, 200 is 2), never an exponent, and the
// decimal separator of the current locale's number settings.
#pragma once

#include <cstdint>
#include <string>

std::string VersionText(int32_t value);
