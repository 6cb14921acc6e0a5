// A table of cells as a source of the portable-file writer: every cell is
// measured for its column's descriptor (row 0 too when the table has no
// names row); the names come from row 0, or are X(1), X(2), ...
#pragma once

#include "convert/portwrite/portwrite.h"

namespace zolm::convert {

class TableSource : public PortSource {
public:
    // rows[r][c]; names_row: row 0 holds the variables' names.
    TableSource(std::vector<std::vector<PortCell>> rows, bool names_row)
        : rows_(std::move(rows)), names_row_(names_row) {}
    int describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) override;
    kit::Result<bool> next_case(std::vector<PortCell>& cells) override;
    bool note_texts() const override { return true; }
    bool note_single_digits() const override { return true; }
    bool blank_texts_missing() const override { return true; }

private:
    std::vector<std::vector<PortCell>> rows_;
    bool names_row_;
    std::size_t next_ = 0;
};

}  // namespace zolm::convert
