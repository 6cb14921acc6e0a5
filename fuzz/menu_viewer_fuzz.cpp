// The output viewer on an arbitrary file: paging, sideways moves, the mark,
// the search and the rows shown. The first byte gives the number of move
// bytes that follow (at most 31), then come the moves, then the file's
// text. Every row fits the window and the view never leaves the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "menu/mxviewpage.h"

namespace {

void check_viewer_page(zolm::ViewerPage& page) {
    using zolm::ViewerPage;
    const std::size_t lines = page.line_count();
    if (page.top() < 1 || (lines > 0 && page.top() > lines)) __builtin_trap();
    if (page.first_column() < 1 || page.first_column() > ViewerPage::kLastColumn) __builtin_trap();
    if (page.mark() > lines) __builtin_trap();
    for (std::size_t row = 0; row <= ViewerPage::kRows; ++row) {
        const std::string text = page.row_text(row);
        if (text.size() > ViewerPage::kColumns || text.find('\n') != std::string::npos) __builtin_trap();
        if (row == ViewerPage::kRows && !text.empty()) __builtin_trap();
    }
    const auto range = page.marked_range();
    if (lines == 0 ? range.first <= range.last : (range.first < 1 || range.first > range.last || range.last > lines))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t nmoves = std::min<std::size_t>(data[0] % 32, size - 1);
    const std::string_view moves(reinterpret_cast<const char*>(data + 1), nmoves);
    const std::string_view text(reinterpret_cast<const char*>(data + 1 + nmoves), size - 1 - nmoves);
    zolm::ViewerPage page;
    page.load(text);
    check_viewer_page(page);
    int asked = 0;
    for (const char m : moves) {
        switch (static_cast<unsigned char>(m) % 13) {
            case 0:
                page.line_down();
                break;
            case 1:
                page.line_up();
                break;
            case 2:
                page.page_down();
                break;
            case 3:
                page.page_up();
                break;
            case 4:
                page.to_top();
                break;
            case 5:
                page.to_end();
                break;
            case 6:
                page.right();
                break;
            case 7:
                page.left();
                break;
            case 8:
                page.far_left();
                break;
            case 9:
                page.far_right();
                break;
            case 10:
                page.toggle_mark();
                break;
            case 11: {
                // The text searched for: a piece of the file from the move byte on.
                const std::size_t at = text.empty() ? 0 : static_cast<unsigned char>(m) % text.size();
                page.search_text() = std::string(text.substr(at, 1 + static_cast<unsigned char>(m) % 5));
                page.find(page.search_text());
                break;
            }
            default:
                page.find(page.search_text(), [&asked] { return ++asked % 3 == 0; });
                break;
        }
        check_viewer_page(page);
    }
    return 0;
}
