#pragma once

#include <string>
#include <vector>

namespace kestrava::decode {

// The name of each of the 75 decoded cells, in the order DecodePmiFrame fills them: the caption
// of the name label in the same row of the name column to the cell's left, trimmed; where that
// caption is blank, and for the line 8 column, which has no name column, "L<k>C<r>" (frame line
// k, cell r).
const std::vector<std::string>& cellColumns();

// The CSV's header row, without its line end: frame, offset, time, the cells, vel, bbt, flt0,
// stops.
std::string csvHeader();

}  // namespace kestrava::decode
