#include "menu/mxnotice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kit/screen/screen.h"
#include "platform/kit/widgets/textrows.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

constexpr int kNoticeWindow = 113;
// The text width of the box: the screen less the frame and a blank column
// on each side.
constexpr std::size_t kWidth = 74;
constexpr std::string_view kKeyLine = "<Press any key>";

}  // namespace

void mx_notice(std::string_view text) {
    if (text.find('\n') == std::string_view::npos) {
        SXANYKEY(text);
        return;
    }
    std::vector<std::string> rows;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, nl - at);
        if (line.empty()) rows.emplace_back();
        for (std::string& r : kit::break_rows(line, kWidth)) rows.push_back(std::move(r));
        at = nl + 1;
    }
    // The frame, the blank row and the key line take four rows of the
    // screen.
    const std::size_t most = kit::kRows - 4;
    if (rows.size() > most) {
        rows.resize(most);
        rows.back() = "...";
    }
    rows.emplace_back();
    rows.emplace_back(kKeyLine);
    std::size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    const int height = static_cast<int>(rows.size());
    const int top = (kit::kRows - height - 2) / 2;
    const int left = (kit::kCols - static_cast<int>(width) - 4) / 2;
    scr.define_window(kNoticeWindow, top, left, top + height + 1, left + static_cast<int>(width) + 3,
                      static_cast<std::uint8_t>(sxscreen().attr(kErr)), kit::kFrameDouble);
    scr.clear_window(kNoticeWindow);
    for (int r = 0; r < height; ++r) scr.write_at(kNoticeWindow, r, 1, rows[static_cast<std::size_t>(r)]);
    scr.flush();
    // Answered by a key typed after the box shows; keys typed ahead wait
    // for after it.
    scr.wait_answer_key();
    scr.restore(saved);
    scr.flush();
}

}  // namespace zolm
