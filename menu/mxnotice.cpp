/*
 * Shows a notice and waits for a key. A text with no line end goes to SXANYKEY; one with line ends
 * is split, broken into rows that fit the box, and shown framed in window 113, followed by a blank
 * row and the key prompt.
 */
#include "menu/mxnotice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kit/screen/screen.h"
#include "platform/kit/widgets/textrows.h"
#include "sx/core/sxrowsbox.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

constexpr int kNoticeWindow = 113;
constexpr std::string_view kKeyLine = "<Press any key>";

}  // namespace

void mx_notice(std::string_view text) {
    if (text.find('\n') == std::string_view::npos) {
        SXANYKEY(text);
        return;
    }
    std::vector<std::string> rows;
    // Letting at reach text.size() turns a trailing line end into one last empty line, so "a\nb\n"
    // gives a, b and an empty line.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, nl - at);
        if (line.empty()) rows.emplace_back();
        for (std::string& r : kit::break_rows(line, kRowsBoxWidth)) rows.push_back(std::move(r));
        at = nl + 1;
    }
    // The frame, the blank row and the key line take four rows of the
    // screen.
    const std::size_t most = kit::kRows - 4;
    // When rows are cut, the last row kept becomes "..." so the box shows that some rows were left
    // out.
    if (rows.size() > most) {
        rows.resize(most);
        rows.back() = "...";
    }
    rows.emplace_back();
    rows.emplace_back(kKeyLine);
    sx_rows_box(kNoticeWindow, rows, false);
}

}  // namespace zolm
