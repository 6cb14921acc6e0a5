#include "platform/kit/widgets/textrows.h"

#include <algorithm>

namespace zolm::kit {

std::size_t word_start_before(std::string_view text, std::size_t pos, std::string_view delimiters) {
    if (text.empty()) return std::string_view::npos;
    const auto delimiter = [&](std::size_t i) { return delimiters.find(text[i]) != std::string_view::npos; };
    std::size_t i = std::min(pos, text.size() - 1) + 1;  // one past the last character looked at
    while (i > 0 && delimiter(i - 1)) --i;
    if (i == 0) return std::string_view::npos;
    while (i > 0 && !delimiter(i - 1)) --i;
    return i;
}

std::vector<std::string> break_rows(std::string_view text, std::size_t width) {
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
            // A longer word (a name of a deep directory): its part before
            // the last of its names that starts where the row has room,
            // else as much as fits.
            const std::size_t room = line.size() + gap < width ? width - line.size() - gap : 0;
            std::size_t cut = room == 0 ? std::string::npos : word_start_before(w, room, "/\\");
            if (cut == 0) cut = std::string::npos;  // the word's own start
            if (cut == std::string::npos && words) {
                next_row();
                continue;
            }
            // (separators alone on an empty row leave it no better off)
            if (cut == std::string::npos || (!words && w.find_first_not_of("/\\") >= cut)) cut = room;
            line += std::string(gap, ' ') + w.substr(0, cut);
            w.erase(0, cut);
            next_row();
        }
    }
    if (words || rows.empty()) rows.push_back(line);
    return rows;
}

}  // namespace zolm::kit
