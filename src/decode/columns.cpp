/*
 * Builds the CSV column names for the decoded grid cells once, then joins them into the header
 * row. The CSV writer's rows must follow the same order: frame, offset, time, the cells, the three
 * readings, stops.
 */
#include "decode/columns.h"

#include "diag/signal_grid.h"

namespace kestrava::decode {
namespace {

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string columnOf(const diag::GridCell& cell) {
  const diag::GridCell& left =
      diag::gridCells()[(cell.row - 1) * diag::kGridColumns + cell.column - 1];
  const std::string name = left.isState() ? std::string() : trimmed(left.caption);
  if (!name.empty()) return name;
  std::string byPlace = "L";
  byPlace += std::to_string(cell.frameLine);
  byPlace += 'C';
  byPlace += std::to_string(cell.row);
  return byPlace;
}

}  // namespace

const std::vector<std::string>& cellColumns() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const diag::GridCell* cell : diag::decodedCells()) all.push_back(columnOf(*cell));
    return all;
  }();
  return names;
}

std::string csvHeader() {
  std::string header = "frame,offset,time";
  for (const std::string& name : cellColumns()) header += "," + name;
  return header + ",vel,bbt,flt0,stops";
}

}  // namespace kestrava::decode
