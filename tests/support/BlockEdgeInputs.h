// Inputs for the block-wise text loops: each of a few pieces that the loops
// treat specially, placed where blocks of 16 and 32 bytes meet and at the
// end, in texts of every length up to 300 bytes; and texts made of the
// pieces alone, back to back, so that most blocks hold several.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> BlockEdgeInputs(std::initializer_list<std::string_view> pieces, char filler);
