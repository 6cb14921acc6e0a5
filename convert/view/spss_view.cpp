#include <algorithm>
#include <vector>

#include "convert/formats/formats.h"
#include "convert/spssport/spssport.h"
#include "convert/view/view.h"
#include "convert/view/view_items.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

namespace {

// The characters of a string value shown.
constexpr std::size_t kStringShown = 50;

}  // namespace

int ViewSPSSFile(const std::string& name, long& total, ViewContext& view) {
    total = 0;
    const auto in = open_own_format(name, "SPSS", view);
    if (!in) return -1;
    SpssPortReader reader(*in);
    if (reader.is_SPSSFile() != 1 || !reader.SPSSgetFileInfo()) {
        view.message = reader.message().empty() ? "* The file is not SPSS portfile format." : reader.message();
        return -1;
    }
    // The header line: each name in its column's width.
    const auto& vars = reader.variables();
    std::vector<int> width;
    std::string header;
    for (const auto& v : vars) {
        const int wide = v.is_string() ? std::max(v.print_width, v.width) : v.print_width;
        width.push_back(std::min(std::max(static_cast<int>(v.name.size()), wide), kViewCols));
        if (header.size() < static_cast<std::size_t>(kViewCols))
            header += printed("%-*s%c", width.back(), v.name.c_str(), kBar);
    }
    view.buffer.append_line(header);
    std::vector<SpssValue> values;
    int shown = 0;
    while (shown < kViewShown) {
        const int got = reader.next_case(values);
        if (got == -1) {
            view.message = reader.message();
            return -1;
        }
        if (got == 0) break;
        std::string line;
        for (std::size_t i = 0; i < vars.size() && line.size() < static_cast<std::size_t>(kViewCols); ++i) {
            const SpssValue& v = values[i];
            // Every value keeps to its column: a text is cut to it, a
            // number wider than it shows as asterisks.
            const auto w = static_cast<std::size_t>(width[i]);
            std::string cell;
            if (v.missing) cell = printed("%*s", width[i], "");
            else if (vars[i].is_string())
                cell = printed("%-*s", width[i], v.text.substr(0, std::min<std::size_t>(kStringShown, w)).c_str());
            else cell = printed("%*.*f", width[i], vars[i].print_decimals, v.number);
            if (cell.size() > w) cell.assign(w, '*');
            line += cell + kBar;
        }
        view.buffer.append_line(line);
        ++shown;
    }
    // After 50 cases the file may hold more: reported as one more.
    total = shown == kViewShown ? kViewShown + 1 : shown;
    return shown;
}

}  // namespace zolm::convert
