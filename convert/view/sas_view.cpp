/*
 * Shows up to kViewShown observations of a SAS transport file as a table in the view buffer, once
 * open_own_format and the reader accept the file. Observations are read first, so the widths
 * measured on the first kMeasured of them can be applied to the header and to every row. Each
 * column is at least kNarrowest wide.
 */
#include <algorithm>
#include <vector>

#include "convert/formats/formats.h"
#include "convert/sasxport/sasxport.h"
#include "convert/view/view.h"
#include "convert/view/view_items.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

namespace {

// The observations measured for the column widths, the narrowest column
// and the bytes of a value shown.
constexpr std::size_t kMeasured = 15;
constexpr int kNarrowest = 8;
constexpr std::size_t kValueBytes = 30;

// Used only for measuring: a space when missing, '%f' for a type-1 variable, else the first
// kValueBytes bytes of the text.
std::string value_text(const SasVariable& var, const SasValue& v) {
    if (v.missing) return " ";
    if (var.type == 1) return printed("%f", v.number);
    return v.text.substr(0, kValueBytes);
}

}  // namespace

int ViewSASFile(const std::string& name, long& total, ViewContext& view) {
    total = 0;
    const auto in = open_own_format(name, "SAS", view);
    if (!in) return -1;
    SasTransportReader reader(*in);
    std::int32_t nvars = 0;
    if (reader.is_SASFile(nvars) != 1 || !reader.SASgetFileInfo()) {
        view.message = reader.message();
        return -1;
    }
    // The observations shown, read once; the first ones give the widths.
    const auto& vars = reader.variables();
    std::vector<std::vector<SasValue>> obs;
    std::vector<SasValue> values;
    int got = 0;
    // got keeps the last result, so stopping at kViewShown (1) or at the end (0) is told apart
    // from an error (-1).
    while (obs.size() < static_cast<std::size_t>(kViewShown) && (got = reader.next_observation(values)) == 1)
        obs.push_back(values);
    if (got == -1) {
        view.message = reader.message();
        return -1;
    }
    std::vector<int> width(vars.size(), kNarrowest);
    // A value of 12.5 prints as '12.500000', so its column is at least 9 wide.
    for (std::size_t o = 0; o < std::min(obs.size(), kMeasured); ++o)
        for (std::size_t i = 0; i < vars.size(); ++i)
            width[i] = std::max(width[i], static_cast<int>(value_text(vars[i], obs[o][i]).size()));
    std::string header;
    for (std::size_t i = 0; i < vars.size(); ++i) header += printed("%-*s%c", width[i], vars[i].name.c_str(), kBar);
    view.buffer.append_line(header);
    for (const auto& o : obs) {
        std::string line;
        // A row takes no further column once it reaches kViewCols characters; values in
        // observations past the measured ones are not cut to their column's width.
        for (std::size_t i = 0; i < vars.size() && line.size() < static_cast<std::size_t>(kViewCols); ++i) {
            if (o[i].missing) line += printed("%*s%c", width[i], " ", kBar);
            else if (vars[i].type == 1) line += printed("%*f%c", width[i], o[i].number, kBar);
            else line += printed("%-*s%c", width[i], value_text(vars[i], o[i]).c_str(), kBar);
        }
        view.buffer.append_line(line);
    }
    const int shown = static_cast<int>(obs.size());
    // After 50 observations the file may hold more: reported as one more.
    total = shown == kViewShown ? kViewShown + 1 : shown;
    return shown;
}

}  // namespace zolm::convert
