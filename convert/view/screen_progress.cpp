#include "convert/view/screen_progress.h"

#include <algorithm>
#include <string>

namespace zolm::convert {

void ScreenProgress::show(int col, std::string_view text) { screen_.write_at(0, 0, col, text); }

void ScreenProgress::clear(int col, int width) {
    screen_.write_at(0, 0, col, std::string(static_cast<std::size_t>(std::max(width, 0)), ' '));
}

}  // namespace zolm::convert
