#include "convert/view/screen_progress.h"

#include <algorithm>
#include <string>

namespace zolm::convert {

namespace {

// The columns of the notice row inside the frame's sides.
constexpr int kFirst = 1, kLast = kit::kCols - 2;
// Ctrl-C, as the terminal gives it while the converter holds it.
constexpr int kCtrlC = 3;

}  // namespace

void ScreenProgress::show(int col, std::string_view text) {
    const int at = std::clamp(col, kFirst, kLast);
    screen_.write_at(0, kNoticeRow, at, text.substr(0, static_cast<std::size_t>(kLast - at + 1)));
}

void ScreenProgress::clear(int col, int width) {
    const int at = std::clamp(col, kFirst, kLast);
    const int n = std::clamp(width - (at - col), 0, kLast - at + 1);
    screen_.write_at(0, kNoticeRow, at, std::string(static_cast<std::size_t>(n), ' '));
}

bool ScreenProgress::escape() {
    return screen_.take_stop_key([](const kit::Key& k) {
        const int n = forms::key_number(k);
        return n == forms::key::kEsc || n == kCtrlC;
    });
}

bool ScreenProgress::interrupt() {
    return screen_.take_stop_key([](const kit::Key& k) { return forms::key_number(k) == kCtrlC; });
}

}  // namespace zolm::convert
