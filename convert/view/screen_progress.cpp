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

// A person's keys typed while the work goes on are passed over (the screen
// asks only for a stop), so that one typed first never hides the stop typed
// after it: true when one of them was a stop (Esc too where esc_stops).
bool ScreenProgress::stop_typed(bool esc_stops) {
    bool stop = false;
    while (const auto k = screen_.peek_key()) {
        const int n = forms::key_number(*k);
        screen_.wait_key();
        stop = stop || n == kCtrlC || (esc_stops && n == forms::key::kEsc);
    }
    return stop;
}

bool ScreenProgress::escape() {
    // A key script's keys are all meant for the prompts after the work:
    // only one at their head stops it.
    if (screen_.keeps_typed_ahead()) return keys_.escape_waiting() || interrupt();
    return stop_typed(true);
}

bool ScreenProgress::interrupt() {
    if (!screen_.keeps_typed_ahead()) return stop_typed(false);
    const auto k = screen_.peek_key();
    if (!k || forms::key_number(*k) != kCtrlC) return false;
    screen_.wait_key();
    return true;
}

}  // namespace zolm::convert
