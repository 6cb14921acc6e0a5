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
    // Answered by a key typed after what it shows; keys typed ahead wait
    // for after it.
    const kit::Key k = sx_kit().wait_answer_key();
    return k.character == 27;
}

}  // namespace zolm
