#include <algorithm>
#include <vector>

#include "convert/filters/dfile.h"
#include "convert/filters/dfile_status.h"
#include "convert/formats/formats.h"
#include "convert/view/view.h"
#include "convert/view/view_items.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

namespace {

// The rows measured for the column widths.
constexpr std::uint32_t kMeasuredRows = 15;
constexpr int kMaxTextShown = 127;

struct CellText {
    int type = filters::kCellEmpty;
    std::string text;  // a number printed with "%f", or the text
    double number = 0;
    bool deleted = false;  // a cell of a database record marked deleted
};

// The mark before the line of a database record marked deleted, when any
// row shown is one (the line of every other row gets a blank there).
constexpr char kDeletedMark = '*';

// The cursor cell; false when its attributes cannot be read.
bool read_cell(filters::DFileHandle* h, CellText& out) {
    out = CellText{};
    int width = 0, decimals = 0;
    std::uint32_t flags = 0;
    if (filters::DFileCellGetAttributes(h, &out.type, &width, &decimals, &flags) != 1) return false;
    out.deleted = (flags & filters::kFmtDeleted) != 0;
    if (out.type == filters::kCellInteger) {
        std::int16_t v = 0;
        filters::DFileCellGetInteger(h, &v);
        out.number = v;
    } else if (out.type == filters::kCellDouble) {
        filters::DFileCellGetDouble(h, &out.number);
    } else if (out.type == filters::kCellText) {
        char t[kMaxTextShown + 1] = {};
        filters::DFileCellGetText(h, t, sizeof t);
        out.text = t;
        return true;
    } else {
        return true;
    }
    out.text = printed("%f", out.number);
    return true;
}

std::string cell_item(const CellText& c, int width) {
    if (c.type == filters::kCellInteger || c.type == filters::kCellDouble)
        return printed("%*f%c", width, c.number, kBar);
    if (c.type == filters::kCellText) return printed("%-*s%c", width, c.text.c_str(), kBar);
    return printed("%*c%c", width, ' ', kBar);
}

}  // namespace

int ViewDFile(const std::string& name, std::string_view code, long& total, ViewContext& view) {
    total = 0;
    if (!kit::open_read_source(name)) {
        view.message = open_message(name);
        return -2;
    }
    if (CheckOwnFormats(name, nullptr, view.message) == 1) return -1;
    filters::DFileHandle* h = nullptr;
    if (const int opened = OpenWithFilter(name, code, source_format_table(), &h, view.message, &view.progress);
        opened != 1) {
        if (opened != -2) return -1;
        // Esc during the read: stopped before the first row.
        view.message = kViewAbort;
        return -9;
    }
    struct Closer {
        filters::DFileHandle* h;
        ~Closer() { filters::DFileClose(h); }
    } closer{h};
    // What the reader noted while it read the file, said with the rows as a
    // transfer says it with the cases.
    const std::vector<std::string> notes = filters::DFileNoteLines();
    std::uint32_t rows = 0, cols = 0;
    filters::DFileGetDimensions(h, &rows, &cols, nullptr);
    cols = filters::DFileFileColumns(h);
    view.progress.show(0, printed("SIZE: Row=%u, Col=%u   ", rows, cols));
    if (cols > static_cast<std::uint32_t>(filters::kMaxColumns)) {
        view.message =
            printed("< The datafile exceeds the program limit of %d variables/columns. >", filters::kMaxColumns);
        return -1;
    }
    total = static_cast<long>(rows);
    const auto cursor_failed = [&](std::uint32_t r, std::uint32_t c) {
        view.message = printed("* Error in DFileSetCursor = [%u,%u]", r, c);
    };

    // Widths from the first rows; the names line from row 0.
    std::vector<int> width(cols, 0);
    std::vector<std::string> names(cols);
    bool named = true;
    CellText cell;
    for (std::uint32_t r = 0; r < std::min(rows, kMeasuredRows); ++r)
        for (std::uint32_t c = 0; c < cols; ++c) {
            show_status(view.progress, printed("Processing1 (%u,%u)", r, c));
            char col_name[51] = {};
            if (r == 0) {
                int type = 0, w = 0, d = 0;
                std::uint32_t flags = 0;
                filters::DFileColGetAttributes(h, static_cast<int>(c), &type, &w, &d, &flags, col_name,
                                               sizeof col_name);
                // The library names the columns of a file without names
                // COL0, COL1, ...
                if (c == 0 && std::string_view(col_name) == "COL0") named = false;
                width[c] = std::max(width[c], std::min(w, kViewCols));
            }
            if (filters::DFileSetCursor(h, r, c, 0) != 1) {
                cursor_failed(r, c);
                return 0;
            }
            if (read_cell(h, cell) && cell.type != filters::kCellEmpty)
                width[c] = std::max(width[c], std::min(static_cast<int>(cell.text.size()), kViewCols));
            if (r == 0 && named) {
                names[c] = col_name;
                width[c] = std::max(width[c], static_cast<int>(names[c].size()));
            }
            if (view.progress.escape()) {
                view.message = kViewAbort;
                return -9;
            }
        }
    // The names line in the widths of all the rows measured, so that the
    // names stand over their columns.
    std::string names_line;
    for (std::uint32_t c = 0; named && c < cols; ++c) names_line += printed("%-*s ", width[c], names[c].c_str());

    // The data, row by row. A record marked deleted is shown as the file
    // holds it, marked as no case: a transfer leaves it out.
    struct Line {
        std::string text;
        bool deleted = false;
    };
    std::vector<Line> lines;
    std::size_t deleted = 0;
    // The lines go to the view buffer when the data pass ends, however it
    // ends, each after its mark when a record shown is marked deleted.
    const auto put = [&] {
        const auto add = [&](std::string_view mark, const std::string& text) {
            view.buffer.append_line(deleted == 0 ? text : std::string(mark) + text);
        };
        if (!names_line.empty()) add(" ", names_line);
        for (const Line& l : lines) add(l.deleted ? std::string_view(&kDeletedMark, 1) : " ", l.text);
        if (deleted > 0)
            view.notes.push_back(
                "\"" + std::string(1, kDeletedMark) + "\" marks " + (deleted == 1 ? "a record" : "records") +
                " deleted in the database: a transfer leaves " + (deleted == 1 ? "it" : "them") + " out");
    };
    int shown = 0;
    for (std::uint32_t r = 0; r < std::min<std::uint32_t>(rows, kViewShown); ++r) {
        Line line;
        for (std::uint32_t c = 0; c < cols; ++c) {
            if (filters::DFileSetCursor(h, r, c, 0) != 1) {
                cursor_failed(r, c);
                put();
                return shown;
            }
            if (line.text.size() < static_cast<std::size_t>(kViewCols)) {
                show_status(view.progress, printed("Processing2 (%u,%u)", r, c));
                if (!read_cell(h, cell)) {
                    view.message = printed("****** ERROR RETURNED at cell = [%u,%u]", r, c);
                    put();
                    return shown;
                }
                line.deleted = line.deleted || cell.deleted;
                line.text += cell_item(cell, width[c]);
            }
            if (view.progress.escape()) {
                view.message = r == 0 ? kViewAbort : kViewInterrupt;
                put();
                return r == 0 ? -9 : shown;
            }
        }
        if (r == 0 && code == "TAB") continue;
        if (line.deleted) ++deleted;
        lines.push_back(std::move(line));
        ++shown;
    }
    // A file shorter than its header says is shown as far as it goes, and
    // said to be cut, as a transfer of it says.
    if (!h->cutShort.empty()) view.message = "< Cut short: " + h->cutShort + ". >";
    view.notes = notes;
    put();
    return shown;
}

std::string rows_note(int shown, long total) {
    if (shown >= total) return std::string(23, ' ');
    return printed("%-22s", printed("First %d rows displayed", shown).c_str());
}

}  // namespace zolm::convert
