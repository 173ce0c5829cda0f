/*
 * Finds the frame header of the answer to "pmii" and copies the two-character state cells at fixed
 * offsets from that header into the grid's labels. leadingNumber() reads a caption as a number for
 * the poll logic.
 */
#include "diag/pmi_decoder.h"

#include <cctype>

namespace kestrava::diag {

int findPmiHeader(std::string_view text) {
  const std::size_t at = text.find(kPmiHeader);
  // The +1 makes positions 1-based so that 0 can mean "not found": a header at index 0 gives 1.
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string_view pmiCell(std::string_view text, int p, std::size_t index) {
  // p - 1 turns the position back into an index. substr(from, 2) is cut short at the text's end,
  // and a start past the end yields empty.
  const std::size_t from = static_cast<std::size_t>(p - 1 + decodedCells()[index]->offset());
  return from < text.size() ? text.substr(from, 2) : std::string_view();
}

void DecodePmiFrame(SignalGrid& grid, std::string_view text, int p) {
  for (std::size_t i = 0; i < grid.states().size(); ++i) {
    grid.states()[i]->setCaption(std::string(pmiCell(text, p, i)));
  }
}

// Examples: " -1.5x" gives -1.5, and "x" gives 0.
double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i++] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    // Each fractional digit is weighted a tenth of the one before: ".25" adds 0.2 and then 0.05.
    double scale = 0.1;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      value += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  return sign * value;
}

}  // namespace kestrava::diag
