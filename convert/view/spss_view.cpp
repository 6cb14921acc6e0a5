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

// The file's print-format type of numbers written with an exponent.
constexpr std::int32_t kSpssFormatE = 17;

// A number in its variable's print format, right-justified in width: an E
// format as a mantissa of its decimals and an exponent (fewer decimals when
// the field is too narrow for them), any other as an F field of its
// decimals. A number that does not fit shows as asterisks.
std::string NumberItem(const SpssVariable& var, double v, int width) {
    std::string cell;
    if (var.print_type == kSpssFormatE) {
        for (int d = std::min(var.print_decimals, 16); d >= 0; --d) {
            cell = printed("%*.*E", width, d, v);
            if (cell.size() <= static_cast<std::size_t>(width)) return cell;
        }
    } else {
        cell = printed("%*.*f", width, var.print_decimals, v);
    }
    if (cell.size() > static_cast<std::size_t>(width)) cell.assign(static_cast<std::size_t>(width), '*');
    return cell;
}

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
            // Every value keeps to its column: a text is cut to it.
            const auto w = static_cast<std::size_t>(width[i]);
            std::string cell;
            if (v.missing) cell = printed("%*s", width[i], "");
            else if (vars[i].is_string())
                cell = printed("%-*s", width[i], v.text.substr(0, std::min<std::size_t>(kStringShown, w)).c_str());
            else cell = NumberItem(vars[i], v.number, width[i]);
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
