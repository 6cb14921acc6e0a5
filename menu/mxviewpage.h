// The output viewer's place in the file it shows: the page of 22 lines and
// 79 columns in view, the mark, the search and the copy of a marked range.
// The screen routine draws from it and turns keys into its moves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/kit/base/status.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/kinds.h"
#include "sx/console/listing_reader.h"

namespace zolm {

class ViewerPage {
public:
    static constexpr std::size_t kRows = 22;        // lines of the file in view
    static constexpr std::size_t kColumns = 79;     // columns in view
    static constexpr std::size_t kLineWidth = 140;  // a line is read up to here
    static constexpr std::size_t kPageStep = 21;    // one line of the old page stays
    static constexpr int kColumnStep = 20;
    static constexpr int kLastColumn = 62;  // first column shown: 1..62

    // Reads the file; false when it cannot be read. The view starts at the
    // top, first column 1, without a mark.
    bool open(const std::string& name);
    // Takes the lines from text instead of a file.
    void load(std::string_view text);

    // Number of the first line in view (1-based; 1 for an empty file).
    std::size_t top() const { return top_ + 1; }
    int first_column() const { return first_col_; }
    // The marked line, 0 without a mark.
    std::size_t mark() const { return mark_; }
    std::size_t line_count() const { return reader_.size(); }

    // The text of the window's row (0..21): the line cut at 140 columns,
    // from the first column shown, at most 79 characters; empty past the end.
    std::string row_text(std::size_t row);

    void line_down() { scroll_to(top_ + 1); }
    void line_up() { scroll_to(top_ == 0 ? 0 : top_ - 1); }
    void page_down() { scroll_to(top_ + kPageStep); }
    void page_up() { scroll_to(top_ < kPageStep ? 0 : top_ - kPageStep); }
    void to_top() { top_ = 0; }
    void to_end() { top_ = last_top(); }
    void right() { first_col_ = std::min(first_col_ + kColumnStep, kLastColumn); }
    void left() { first_col_ = std::max(first_col_ - kColumnStep, 1); }
    void far_left() { first_col_ = 1; }
    void far_right() { first_col_ = kLastColumn; }

    // Marks the line at the top of the view, or removes the mark there is.
    void toggle_mark() { mark_ = mark_ != 0 ? 0 : (line_count() == 0 ? 0 : top()); }

    // The lines a save or print copies: from the mark (the first line
    // without one) to the line at the bottom of the view, in file order.
    // first > last when the file is empty.
    struct Range {
        std::size_t first;
        std::size_t last;
    };
    Range marked_range() const;

    // Searches forward from the line after the bottom of the view for text,
    // ignoring the case of ASCII letters; on a match the view ends with the
    // matching line. stop is asked now and then and ends the search when
    // it says so (a key was pressed). False, view unchanged, when not found
    // or stopped.
    bool find(std::string_view text, const std::function<bool()>& stop = {});
    // The search text kept between searches.
    std::string& search_text() { return search_; }

    // Writes the marked range to target as plain text lines: a new file
    // renamed over any old one, or with append the old file's text followed
    // by the range. A failure leaves the old file whole; opened tells
    // whether the new file could be opened at all.
    kit::Status write_range(std::string_view target, bool append, bool* opened = nullptr);
    // Writes the marked range to out, an open file, at its current place;
    // false on a failed write (out's error says why).
    bool write_lines(kit::File& out);

private:
    std::size_t last_top() const { return line_count() > kRows ? line_count() - kRows : 0; }
    void scroll_to(std::size_t t) { top_ = std::min(t, last_top()); }
    // The line at index i (0-based), cut at 140 characters.
    std::string line(std::size_t i);

    ListingReader reader_;
    std::size_t top_ = 0;  // 0-based index of the first line in view
    int first_col_ = 1;
    std::size_t mark_ = 0;
    std::string search_;
    std::shared_ptr<kit::ReadingFile> reading_;  // the file shown, which no save of lines writes onto
};

}  // namespace zolm
