#include "plot/editor/work/pxmsgbox.h"

#include <algorithm>

#include "platform/kit/widgets/textrows.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

constexpr int kMessageBox = 112;
// The text width of the box: the screen less the frame and a blank column
// on each side.
constexpr std::size_t kWidth = 74;

}  // namespace

void message_box(const std::vector<std::string>& paragraphs) {
    std::vector<std::string> rows;
    for (const std::string& p : paragraphs)
        for (std::string& r : kit::break_rows(p, kWidth)) rows.push_back(std::move(r));
    rows.emplace_back();
    rows.emplace_back("Press any key to continue");
    // Rows beyond the screen's are dropped from the middle up: the key line
    // stays.
    const std::size_t most = kit::kRows - 4;
    if (rows.size() > most) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(most - 2), rows.end() - 2);
    std::size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    const int height = static_cast<int>(rows.size());
    const int top = (kit::kRows - height - 2) / 2;
    const int left = (kit::kCols - static_cast<int>(width) - 4) / 2;
    scr.define_window(kMessageBox, top, left, top + height + 1, left + static_cast<int>(width) + 3,
                      static_cast<std::uint8_t>(sxscreen().attr(kErr)), kit::kFrameDouble);
    scr.clear_window(kMessageBox);
    for (int r = 0; r < height; ++r) scr.write_at(kMessageBox, r, 1, rows[static_cast<std::size_t>(r)]);
    scr.flush();
    scr.beep();
    // Answered by a key typed after the box shows; keys typed ahead wait
    // for after it.
    scr.wait_answer_key();
    scr.restore(saved);
    scr.flush();
}

}  // namespace zolm
