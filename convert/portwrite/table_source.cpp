/*
 * Turns an in-memory table of cells into the writer's source. describe takes the column count from
 * the longest row, checks that the table is neither empty nor too wide, and measures every data
 * cell. It then names each column through port_name. next_case hands out the data rows in turn,
 * starting after any names row, which describe sets.
 */
#include "convert/portwrite/table_source.h"

#include <algorithm>

namespace zolm::convert {

int TableSource::describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) {
    std::size_t ncols = 0;
    // Rows may be ragged: rows of 2 and 3 cells give 3 columns.
    for (const auto& r : rows_) ncols = std::max(ncols, r.size());
    if (rows_.empty() || ncols == 0) {
        message = "Error: Import file exist but is empty.";
        return -6;
    }
    // A lone names row leaves no case.
    if (names_row_ && rows_.size() == 1) {
        message = "Error: Import file has variable names but no data.";
        return -7;
    }
    if (ncols > static_cast<std::size_t>(kPortMaxColumns)) {
        message = "Error: the portable file takes at most 256 columns; the file has " + std::to_string(ncols) + ".";
        return -1;
    }
    cols.assign(ncols, PortColumn{});
    for (std::size_t r = names_row_ ? 1 : 0; r < rows_.size(); ++r)
        for (std::size_t c = 0; c < rows_[r].size(); ++c) {
            if (progress_) {
                show_status(*progress_, "Processing1 (" + std::to_string(r) + "," + std::to_string(c) + ")");
                // Esc at any cell abandons describe with the abort message.
                if (progress_->escape()) {
                    message = kConversionAbort;
                    return -1;
                }
            }
            measure_cell(cols[c], rows_[r][c]);
        }
    names.assign(ncols, "");
    for (std::size_t c = 0; c < ncols; ++c)
        names[c] = port_name(cols[c], names_row_ && c < rows_[0].size() ? &rows_[0][c] : nullptr, c);
    next_ = names_row_ ? 1 : 0;
    return 1;
}

kit::Result<bool> TableSource::next_case(std::vector<PortCell>& cells) {
    if (next_ >= rows_.size()) return false;
    // Rows are copied whole, so a short row gives fewer cells than there are columns.
    cells = rows_[next_++];
    return true;
}

}  // namespace zolm::convert
