#include "plot/editor/work/pxmsgbox.h"

#include <algorithm>

#include "platform/kit/widgets/textrows.h"
#include "sx/core/sxrowsbox.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

constexpr int kMessageBox = 112;

}  // namespace

void message_box(const std::vector<std::string>& paragraphs) {
    std::vector<std::string> rows;
    for (const std::string& p : paragraphs)
        for (std::string& r : kit::break_rows(p, kRowsBoxWidth)) rows.push_back(std::move(r));
    rows.emplace_back();
    rows.emplace_back("Press any key to continue");
    // Rows beyond the screen's are dropped from the middle up: the key line
    // stays.
    const std::size_t most = kit::kRows - 4;
    if (rows.size() > most) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(most - 2), rows.end() - 2);
    sx_rows_box(kMessageBox, rows, true);
}

}  // namespace zolm
