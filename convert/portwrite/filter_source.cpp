#include "convert/portwrite/filter_source.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "convert/filters/dfile_status.h"
#include "convert/portwrite/spss_source.h"
#include "convert/portwrite/table_source.h"
#include "convert/wq1/wq1.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

namespace {

// The failure of a file cut short (where: where it ends): none of it is
// converted.
std::string CutShort(const std::string& where) {
    return "Error: Import file is cut short (" + where + "): it is incomplete, and none of it is converted.";
}

std::string at(const char* what, std::uint32_t row, std::uint32_t col) {
    return std::string(what) + std::to_string(row) + "," + std::to_string(col) + ")";
}

}  // namespace

bool FilterSource::cell(std::uint32_t row, std::uint32_t col, PortCell& out, bool* deleted) {
    out = PortCell{};
    if (filters::DFileSetCursor(h_, row, col, 0) != 1) return false;
    int type = filters::kCellEmpty, width = 0, decimals = 0;
    std::uint32_t flags = 0;
    filters::DFileCellGetAttributes(h_, &type, &width, &decimals, &flags);
    if (deleted) *deleted = (flags & filters::kFmtDeleted) != 0;
    if (type == filters::kCellInteger) {
        std::int16_t v = 0;
        filters::DFileCellGetInteger(h_, &v);
        out.kind = PortCell::Kind::number;
        out.number = v;
    } else if (type == filters::kCellDouble) {
        filters::DFileCellGetDouble(h_, &out.number);
        out.kind = PortCell::Kind::number;
    } else if (type == filters::kCellText) {
        char text[filters::kMaxCellText + 1] = {};
        filters::DFileCellGetText(h_, text, sizeof text);
        out.kind = PortCell::Kind::text;
        out.text = text;
    }
    return true;
}

int FilterSource::describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) {
    filters::DFileGetDimensions(h_, &rows_, &cols_, nullptr);
    cols_ = filters::DFileFileColumns(h_);
    if (progress_) progress_->show(0, "SIZE: Row=" + std::to_string(rows_) + ", Col=" + std::to_string(cols_) + "   ");
    if (rows_ == 0 || cols_ == 0) {
        message = "Error: Import file exist but is empty.";
        return -6;
    }
    if (cols_ > static_cast<std::uint32_t>(kPortMaxColumns)) {
        message =
            "< The datafile exceeds the program limit of " + std::to_string(kPortMaxColumns) + " variables/columns. >";
        return -1;
    }
    names.assign(cols_, "");
    bool no_names = no_names_;
    if (dbase_) {
        for (std::uint32_t c = 0; c < cols_; ++c) {
            int type = 0, width = 0, decimals = 0;
            std::uint32_t flags = 0;
            char name[51] = {};
            filters::DFileColGetAttributes(h_, static_cast<int>(c), &type, &width, &decimals, &flags, name,
                                           sizeof name);
            // The whole name: one cut to the package's 8 characters is
            // noted by the writer, as a sheet's names are.
            names[c] = name;
        }
        no_names = names[0] == "COL0";
    }
    const bool names_row = !no_names && !dbase_;
    if (names_row && rows_ == 1) {
        message = "Error: Import file has variable names but no data.";
        return -7;
    }
    cols.assign(cols_, PortColumn{});
    PortCell x;
    // A record marked deleted in a database is no case: it is measured
    // for nothing and left out with a note.
    std::vector<std::uint32_t> deleted;
    for (std::uint32_t r = names_row ? 1 : 0; r < rows_; ++r) {
        bool gone = false;
        for (std::uint32_t c = 0; c < cols_; ++c) {
            if (progress_) {
                show_status(*progress_, at("Processing1 (", r, c));
                if (progress_->escape()) {
                    message = kConversionAbort;
                    return -1;
                }
            }
            if (!cell(r, c, x, c == 0 ? &gone : nullptr)) {
                message = "ERROR1: DFileSetCursor at (row=" + std::to_string(r) + ", col=" + std::to_string(c) + ")";
                return -1;
            }
            if (dbase_ && gone) break;
            measure_cell(cols[c], x);
        }
        if (dbase_ && gone) deleted.push_back(r);
    }
    deleted_ = std::set<std::uint32_t>(deleted.begin(), deleted.end());
    if (!deleted.empty()) {
        std::string which;
        for (std::size_t i = 0; i < deleted.size() && i < 10; ++i)
            which += (i ? ", " : "") + std::to_string(deleted[i] + 1);
        if (deleted.size() > 10) which += ", ...";
        notes_.push_back(std::to_string(deleted.size()) + (deleted.size() == 1 ? " RECORD" : " RECORDS") +
                         " MARKED DELETED IN THE DATABASE " + (deleted.size() == 1 ? "IS" : "ARE") +
                         " LEFT OUT (RECORD " + which + ").");
    }
    for (std::uint32_t c = 0; c < cols_; ++c) {
        if (names_row && !cell(0, c, x)) {
            message = at("SYSERR2: DFileSetCursor at (", 0, c);
            return -1;
        }
        const PortCell name{PortCell::Kind::text, 0, names[c]};
        names[c] = port_name(cols[c], names_row ? &x : dbase_ && !no_names ? &name : nullptr, c);
    }
    next_ = names_row ? 1 : 0;
    return 1;
}

kit::Result<bool> FilterSource::next_case(std::vector<PortCell>& cells) {
    while (next_ < rows_ && deleted_.count(next_) != 0) ++next_;
    if (next_ >= rows_) return false;
    cells.assign(cols_, PortCell{});
    for (std::uint32_t c = 0; c < cols_; ++c)
        if (!cell(next_, c, cells[c])) return kit::Status::failure(at("SYSERR3: DFileSetCursor at (", next_, c));
    ++next_;
    return true;
}

int OpenFilterFile(const std::string& name, const std::string& code, filters::DFileHandle** out, Progress* progress) {
    *out = nullptr;
    const auto stop = [progress]() -> filters::DFileStopAsked {
        if (!progress) return {};
        return [progress] { return progress->escape(); };
    };
    if (code.rfind("DBF", 0) == 0) {
        // The format check takes any dBASE variant for any dBASE choice:
        // the file is read as the variant it is.
        filters::DFileHandle* h = nullptr;
        if (filters::DFileOpenReadStoppable(&h, name.c_str(), nullptr, 0, stop()) == 1 && h) {
            char filter[64] = {};
            if (filters::DFileGetFilter1(h, nullptr, filter, nullptr, nullptr) == 1 &&
                std::string_view(filter).starts_with("DBF")) {
                *out = h;
                return 1;
            }
            filters::DFileClose(h);
        } else if (int number = 0; filters::DFileGetLastError(&number) == 1 && number == filters::kErrAborted) {
            return 0;
        }
    }
    return filters::DFileOpenReadStoppable(out, name.c_str(), code.c_str(), 0, stop()) == 1 && *out ? 1 : 0;
}

int WritePortFile(const std::string& source, const std::string& target, const std::string& code,
                  std::string_view code_name, bool names_row, std::string& message, Progress* progress,
                  std::vector<std::string>* notes) {
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    const std::tm* stamp = localtime_r(&t, &now);
    const std::string cannot = "Error in opening the file \"" + source + "\". File may not exist.";
    if (code == "SPSS" || code == "WQ1") {
        // The user's file is opened read-only, and only a regular file.
        const std::unique_ptr<kit::FdSource> in = kit::open_read_source(source);
        if (!in) {
            message = cannot;
            return -1;
        }
        if (code == "SPSS") {
            SpssSource spss(*in);
            return WritePortFile(spss, target, code_name, message, stamp, progress, notes);
        }
        Wq1Sheet sheet;
        if (ScanWQ1(*in, sheet, message) != 1) return -1;
        if (!sheet.cut_short.empty()) {
            message = CutShort(sheet.cut_short);
            return -1;
        }
        // The table is the area the cells reach: a dimension record that
        // claims more (65,536 rows of a file of a few cells) is not
        // believed, and the rows and columns past the cells are named.
        std::int32_t rows_used = 0, columns_used = 0;
        for (const auto& [at, c] : sheet.cells) {
            rows_used = std::max(rows_used, at.first + 1);
            columns_used = std::max(columns_used, at.second + 1);
        }
        // The cells, wherever they stood in the file, as rows of a table.
        std::vector<std::vector<PortCell>> rows(static_cast<std::size_t>(rows_used),
                                                std::vector<PortCell>(static_cast<std::size_t>(columns_used)));
        for (const auto& [at, c] : sheet.cells)
            rows[static_cast<std::size_t>(at.first)][static_cast<std::size_t>(at.second)] = c;
        TableSource table(std::move(rows), names_row);
        const int r = WritePortFile(table, target, code_name, message, stamp, progress, notes);
        if (r == 1 && notes && (rows_used < sheet.rows || columns_used < sheet.columns))
            notes->push_back("THE SHEET'S DIMENSION RECORD GIVES " + std::to_string(sheet.rows) + " ROWS AND " +
                             std::to_string(sheet.columns) + " COLUMNS; ITS CELLS REACH " + std::to_string(rows_used) +
                             " ROWS AND " + std::to_string(columns_used) + " COLUMNS, WHICH ARE CONVERTED.");
        return r;
    }
    filters::DFileHandle* h = nullptr;
    if (const kit::ReadStatus opened = filters::DFileStatus(OpenFilterFile(source, code, &h, progress)); !opened) {
        message = opened.kind == filters::kErrAborted
                      ? std::string(kConversionAbort)
                      : cannot + (opened.message.empty() ? std::string() : " " + opened.message);
        return -1;
    }
    // A file cut short is incomplete: none of it becomes cases, as the
    // package uses none of the cases of a cut data file.
    if (!h->cutShort.empty()) {
        message = CutShort(h->cutShort);
        filters::DFileClose(h);
        return -1;
    }
    // What the library left out or changed while it read the file.
    const std::vector<std::string> read_notes = filters::DFileNoteLines();
    FilterSource table(h, !names_row, code.rfind("DBF", 0) == 0);
    const int r = WritePortFile(table, target, code_name, message, stamp, progress, notes);
    // A database whose header counts no record over records it holds
    // gives nothing to convert: the reader's note says how many are not
    // read. One that holds none is empty, and said to be so.
    std::uint32_t rows = 0;
    if (r == -6 && h->uncountedRecords > 0 && filters::DFileGetDimensions(h, &rows, nullptr, nullptr) == 1 && rows == 0)
        message = "Error: Import file's header gives 0 records: there is nothing to convert.";
    if ((r == 1 || r == -6) && notes) notes->insert(notes->end(), read_notes.begin(), read_notes.end());
    filters::DFileClose(h);
    return r;
}

}  // namespace zolm::convert
