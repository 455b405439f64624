// Code 128 barcodes for the counter payment: the symbol values (code sets A, B and C chosen as
// the text goes, digits in pairs where that is shorter) and the picture of the bars.
#pragma once
#include <QByteArray>
#include <string_view>
#include <vector>

namespace sim::backend {

// Start code, data symbols, checksum and stop code (106). Characters above 127 are refused
// with std::invalid_argument.
std::vector<int> code128Symbols(std::string_view text);

// Bar and space widths in modules, bar first, for a symbol sequence, quiet zones excluded.
std::vector<int> code128Widths(const std::vector<int>& symbols);

// The bars as a PNG: moduleWidth pixels per module, ten modules of quiet zone on each side.
QByteArray code128Png(std::string_view text, int moduleWidth = 3, int height = 160);

}  // namespace sim::backend
