// A file of the filter library (spreadsheet, database, separated values)
// as a source of the portable-file writer: every cell is measured through
// the handle's cursor (row 0 too when the file has no names row), the
// names come from row 0, from a dBASE file's field names, or are X(1),
// X(2), ...; each row after the names is a case, but a database record
// marked deleted, which is left out with a note.
#pragma once

#include <cstdint>
#include <set>

#include "convert/filters/dfile.h"
#include "convert/portwrite/portwrite.h"

namespace zolm::convert {

class FilterSource : public PortSource {
public:
    // The handle stays the caller's. no_names: row 0 is data; dbase: the
    // names are the fields' names (a first name other than "COL0" means
    // the file has names), and every row is data.
    FilterSource(filters::DFileHandle* h, bool no_names, bool dbase) : h_(h), no_names_(no_names), dbase_(dbase) {}
    int describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) override;
    kit::Result<bool> next_case(std::vector<PortCell>& cells) override;
    bool note_texts() const override { return true; }
    bool note_single_digits() const override { return true; }
    bool blank_texts_missing() const override { return true; }

private:
    // The cell at (row, col), and whether its record is marked deleted;
    // false when the cursor cannot go there.
    bool cell(std::uint32_t row, std::uint32_t col, PortCell& out, bool* deleted = nullptr);

    filters::DFileHandle* h_;
    bool no_names_, dbase_;
    std::uint32_t rows_ = 0, cols_ = 0, next_ = 0;
    std::set<std::uint32_t> deleted_;  // rows of records marked deleted
};

// Opens the file name through the filter library as format code: 1 with
// the handle in out, else 0 (the library's last error says why). A dBASE
// code opens whichever dBASE variant the file is, as the format check
// accepts any variant for any dBASE choice. Esc typed while the file is
// read (asked of progress, when given) stops the read: 0 with the error
// number 146.
int OpenFilterFile(const std::string& name, const std::string& code, filters::DFileHandle** out,
                   Progress* progress = nullptr);

// The converter's conversion of the file source, of format code (as the
// filter library names it, "SPSS" or "WQ1"), to the portable file target:
// names_row tells whether the first row holds the names (a dBASE file
// decides by its fields); progress as for the writer. The result and
// message of WritePortFile, and its notes; a source that cannot be opened
// gives -1.
int WritePortFile(const std::string& source, const std::string& target, const std::string& code,
                  std::string_view code_name, bool names_row, std::string& message, Progress* progress = nullptr,
                  std::vector<std::string>* notes = nullptr);

}  // namespace zolm::convert
