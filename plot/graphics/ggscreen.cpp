// Messages of the graphics layer on the text screen.
#include "plot/graphics/ggscreen.h"

#include <algorithm>

#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {
int text_attr() { return sxscreen().attr(kText); }
}  // namespace

void gg_clear_rows(int top, int bottom) { sx_clear_rows(top, bottom, text_attr()); }

void gg_write(int row, int col, std::string_view text) { sx_put(row, col, text, text_attr()); }

std::vector<std::string> gg_break_rows(std::string_view text, std::size_t width) {
    if (text.size() <= width) return {std::string(text)};
    // Leading blanks are the text's indent and begin each of its rows; the
    // blanks between words stay as they are within a row.
    const std::size_t lead = std::min(text.find_first_not_of(' '), text.size());
    const std::string indent(text.substr(0, std::min(lead, width / 2)));
    width = std::max<std::size_t>(width, indent.size() + 1);
    std::vector<std::string> rows;
    std::string line = indent;
    bool words = false;  // whether line holds a word yet
    auto next_row = [&] {
        rows.push_back(line);
        line = indent;
        words = false;
    };
    for (std::size_t at = lead; at < text.size();) {
        const std::size_t start = std::min(text.find_first_not_of(' ', at), text.size());
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::size_t gap_size = start - at;
        std::string w(text.substr(start, end - start));
        at = end;
        if (w.empty()) break;  // trailing blanks
        for (;;) {
            const std::size_t gap = words ? gap_size : 0;
            if (line.size() + gap + w.size() <= width) {
                line += std::string(gap, ' ') + w;
                words = true;
                break;
            }
            // A word that fits a row of its own starts the next row.
            if (words && w.size() <= width - indent.size()) {
                next_row();
                continue;
            }
            // A longer word (a name of a deep directory): its part up to
            // the last separator that fits, else as much as fits.
            const std::size_t room = line.size() + gap < width ? width - line.size() - gap : 0;
            std::size_t cut = room == 0 ? std::string::npos : w.find_last_of("/\\", room - 1);
            if (cut == std::string::npos && words) {
                next_row();
                continue;
            }
            // (a separator first on an empty row leaves it no better off)
            cut = cut == std::string::npos || (cut == 0 && !words) ? room : cut + 1;
            line += std::string(gap, ' ') + w.substr(0, cut);
            w.erase(0, cut);
            next_row();
        }
    }
    if (words || rows.empty()) rows.push_back(line);
    return rows;
}

int gg_lines(int row, std::span<const std::string> lines) {
    for (const std::string& line : lines)
        for (const std::string& r : gg_break_rows(line)) gg_write(row++, 0, r);
    return row;
}

int gg_lines(int row, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines)
        for (const std::string& r : gg_break_rows(line)) gg_write(row++, 0, r);
    return row;
}

void gg_show_picture() { ggkit().ShowPicture(); }

bool gg_wait_key() {
    gg_show_picture();
    const kit::Key k = sx_kit().wait_key();
    return k.character == 27;
}

}  // namespace zolm
