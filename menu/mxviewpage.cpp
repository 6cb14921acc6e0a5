/*
 * Carries out the viewer page's moves on a ListingReader. open and load put the view back at the
 * top, column 1, with no mark. line fetches a record by seeking back from the end, and row_text
 * cuts it to the window. find scans forward from below the view and asks stop now and then.
 * write_range copies the marked range through rewrite_file, after the old file's bytes when
 * appending.
 */
#include "menu/mxviewpage.h"

#include <array>

#include "platform/kit/base/cp437.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"

namespace zolm {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Tries each start in line; only ASCII a-z are folded, so other bytes must match exactly. An empty
// text matches at the first position.
bool contains_ignoring_case(std::string_view line, std::string_view text) {
    if (text.size() > line.size()) return false;
    for (std::size_t i = 0; i + text.size() <= line.size(); ++i) {
        std::size_t k = 0;
        while (k < text.size() && upper(line[i + k]) == upper(text[k])) ++k;
        if (k == text.size()) return true;
    }
    return false;
}

// How many lines the search reads between two questions whether to stop.
constexpr std::size_t kStopEvery = 1024;

}  // namespace

bool ViewerPage::open(const std::string& name) {
    ListingReader r;
    if (!r.open(name)) return false;
    reader_ = std::move(r);
    // No save of marked lines goes onto the file shown.
    reading_ = std::make_shared<kit::ReadingFile>(kit::resolve_name(name).value_or(name));
    top_ = 0;
    first_col_ = 1;
    mark_ = 0;
    return true;
}

void ViewerPage::load(std::string_view text) {
    reader_.load(text);
    top_ = 0;
    first_col_ = 1;
    mark_ = 0;
}

std::string ViewerPage::line(std::size_t i) {
    reader_.to_end();
    // Backing up size - i records from the end leaves the reader at record i: with 10 lines and i
    // = 3 it backs up 7.
    reader_.backspace(reader_.size() - i);
    std::string record;
    if (!reader_.read(record)) return {};
    if (record.size() > kLineWidth) record.resize(kLineWidth);
    return record;
}

std::string ViewerPage::row_text(std::size_t row) {
    const std::size_t i = top_ + row;
    if (row >= kRows || i >= line_count()) return {};
    const std::string l = line(i);
    const std::size_t from = static_cast<std::size_t>(first_col_ - 1);
    if (from >= l.size()) return {};
    return l.substr(from, kColumns);
}

ViewerPage::Range ViewerPage::marked_range() const {
    const std::size_t bottom = std::min(top_ + kRows, line_count());
    const std::size_t first = mark_ != 0 ? mark_ : 1;
    if (bottom == 0) return {1, 0};
    // With top_ 40, 100 lines and mark 10, bottom is 62 and the range 10..62; a mark below the
    // bottom gives bottom..mark.
    return {std::min(first, bottom), std::max(first, bottom)};
}

bool ViewerPage::find(std::string_view text, const std::function<bool()>& stop) {
    if (text.empty()) return false;
    std::size_t read = 0;
    for (std::size_t i = top_ + kRows; i < line_count(); ++i, ++read) {
        // read starts at 0, so stop is asked before the first line and then every 1024 lines.
        if (stop && read % kStopEvery == 0 && stop()) return false;
        if (contains_ignoring_case(line(i), text)) {
            // The page that ends with the matching line.
            top_ = i + 1 >= kRows ? i + 1 - kRows : 0;
            return true;
        }
    }
    return false;
}

kit::Status ViewerPage::write_range(std::string_view target, bool append, bool* opened) {
    // Becomes true only if rewrite_file gets as far as calling the writer.
    if (opened) *opened = false;
    return kit::rewrite_file(
        target,
        [&](kit::File& out) {
            if (opened) *opened = true;
            if (append) {
                // An old file that is there but cannot be read is not replaced
                // by the range alone.
                kit::File old;
                if (!old.open(target, kit::Access::read)) {
                    if (kit::file_exists(target)) return false;
                } else {
                    std::array<std::byte, 65536> buf{};
                    for (;;) {
                        const auto n = old.read(buf);
                        // A read error fails the writer, so the old file is not replaced.
                        if (!n) return false;
                        if (*n == 0) break;
                        if (!out.write(std::span<const std::byte>(buf.data(), *n))) return false;
                    }
                }
            }
            return write_lines(out);
        },
        kit::FileKind::text);
}

bool ViewerPage::write_lines(kit::File& out) {
    const Range range = marked_range();
    // first and last are 1-based, hence i - 1; an empty file gives 1 > 0, writing nothing.
    for (std::size_t i = range.first; i <= range.last; ++i) {
        // Written back as the listing holds it: UTF-8.
        std::string l = kit::pc_to_utf8(line(i - 1));
        l += '\n';
        if (!out.write(l)) return false;
    }
    return true;
}

}  // namespace zolm
