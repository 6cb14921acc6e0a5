// The reader of Quattro Pro spreadsheets (.WQ1): a sequence of records,
// each a 16-bit little-endian type, a 16-bit length and that many bytes;
// a beginning record (type 0, version 0x5120), the sheet's dimensions
// (type 6), cells (blank 12, integer 13, number 14, label 15, formula 16
// with its current value, formula string 51) in any order, and the end
// record (type 1). The reader works on a byte source and bounds every
// size it takes from the file.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "convert/port_cell.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

inline constexpr std::int32_t kWq1MaxColumns = 256;
// The longest label kept.
inline constexpr std::size_t kWq1MaxText = 30;

struct Wq1Sheet {
    std::int32_t rows = 0, columns = 0;                               // last row + 1, last column + 1
    std::map<std::pair<std::int32_t, std::int32_t>, PortCell> cells;  // by (row, column); blank: empty
    std::set<std::pair<std::int32_t, std::int32_t>> integers;         // the cells stored as integers
    std::map<std::int32_t, std::int32_t> widths;                      // column widths the sheet sets
    // Where the file ends inside a record ("the file ends inside the
    // record that begins at byte N"); the sheet is then what the cells
    // before it reach.
    std::string cut_short;
};

// Whether the source begins with a beginning record of version 0x5120.
bool is_WQ1File(kit::ByteSource& source);

// Reads every record up to the end record. 1, or -1 with message; 1 too
// for a file cut inside a record after its first, with cut_short set.
int ScanWQ1(kit::ByteSource& source, Wq1Sheet& sheet, std::string& message);

}  // namespace zolm::convert
