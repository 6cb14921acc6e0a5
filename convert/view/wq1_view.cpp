#include <algorithm>
#include <vector>

#include "convert/formats/formats.h"
#include "convert/view/view.h"
#include "convert/view/view_items.h"
#include "convert/wq1/wq1.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

namespace {

// The rows measured for the column widths, and the characters of a label
// shown.
constexpr std::int32_t kMeasuredRows = 15;
constexpr std::size_t kLabelShown = 20;

// The cell's text: a label cut to limit characters, an integer "%d", a
// number "%f", a blank cell or none " "; label tells which.
std::string cell_text(const Wq1Sheet& sheet, std::int32_t r, std::int32_t c, std::size_t limit, bool& label) {
    label = false;
    const auto at = sheet.cells.find({r, c});
    if (at == sheet.cells.end() || at->second.kind == PortCell::Kind::empty) return " ";
    const PortCell& cell = at->second;
    if (cell.kind == PortCell::Kind::text) {
        label = true;
        return cell.text.substr(0, limit);
    }
    if (sheet.integers.contains({r, c})) return printed("%d", static_cast<int>(cell.number));
    return printed("%f", cell.number);
}

// Shows the first rows of the measured sheet, one line per row.
int ShowWQ1Rows(const Wq1Sheet& sheet, const std::vector<int>& width, ViewContext& view) {
    const std::int32_t rows = std::min(sheet.rows, kViewShown);
    for (std::int32_t r = 0; r < rows; ++r) {
        std::string line;
        for (std::int32_t c = 0; c < sheet.columns; ++c) {
            if (sheet.cells.contains({r, c})) show_status(view.progress, printed("Processing2 (%d,%d)", r, c));
            bool label = false;
            const std::string t = cell_text(sheet, r, c, kLabelShown, label);
            const int w = width[static_cast<std::size_t>(c)];
            line += label ? printed("%-*s%c", w, t.c_str(), kBar) : printed("%*s%c", w, t.c_str(), kBar);
            if (view.progress.escape()) {
                view.message = kViewAbort;
                return -1;
            }
        }
        view.buffer.append_line(line);
    }
    return 1;
}

}  // namespace

int ViewWQ1File(const std::string& name, long& total, ViewContext& view) {
    total = 0;
    const auto in = open_own_format(name, "WQ1", view);
    if (!in) return -1;
    view.progress.clear(kStatusColumn, kStatusWidth);
    Wq1Sheet sheet;
    if (ScanWQ1(*in, sheet, view.message) != 1) return -1;
    // A file cut inside a record is shown as far as it goes, and said to
    // be cut short.
    if (!sheet.cut_short.empty()) view.message = "< Cut short: " + sheet.cut_short + ". >";
    // Column widths: the sheet's own, widened by the first rows' cells.
    std::vector<int> width(static_cast<std::size_t>(sheet.columns), 1);
    for (const auto& [c, w] : sheet.widths)
        if (c < sheet.columns) width[static_cast<std::size_t>(c)] = std::max(1, std::min(w, kViewCols));
    for (const auto& [at, cell] : sheet.cells) {
        if (at.first >= kMeasuredRows) continue;
        show_status(view.progress, printed("Processing1 (%d,%d)", at.first, at.second));
        int& w = width[static_cast<std::size_t>(at.second)];
        bool label = false;
        const auto t = cell_text(sheet, at.first, at.second, kWq1MaxText, label);
        w = std::max(w, std::min(static_cast<int>(t.size()), kViewCols));
        if (view.progress.escape()) {
            view.message = kViewAbort;
            return -1;
        }
    }
    total = sheet.rows;
    view.progress.show(0, printed("SIZE: Row=%d, Col=%d   ", sheet.rows, sheet.columns));
    if (ShowWQ1Rows(sheet, width, view) != 1) return -1;
    return std::min<int>(sheet.rows, kViewShown);
}

}  // namespace zolm::convert
