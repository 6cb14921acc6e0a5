// The converter's view readers: each shows the first rows of a file in the
// view buffer (a names line, then one line per row of items that end in
// "│"), stores the file's total number of rows, and gives the number of
// rows shown, or a negative value with a message: -1 or -2 for a file that
// cannot be opened, read or taken in that format, -9 for a view ended with
// Esc before its first row. While they run they show what they do on
// screen row 0 and poll for Esc through the progress seam.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/progress.h"
#include "platform/forms/textbuf.h"

namespace zolm::convert {

// The view buffer's size.
inline constexpr int kViewRows = 80;
inline constexpr int kViewCols = 500;
// The most rows a view shows.
inline constexpr int kViewShown = 50;

struct ViewContext {
    forms::TextBuffer& buffer;
    Progress& progress;
    std::string message;  // why a view failed or stopped early, or that the file is cut short
    // What the file's reader noted of the rows shown: values read as
    // missing, records not read.
    std::vector<std::string> notes{};
};

// A file of the filter library, of the format code.
int ViewDFile(const std::string& name, std::string_view code, long& total, ViewContext& view);
// The package's portable file, its lines as they stand.
int ViewPortFile(const std::string& name, long& total, ViewContext& view);
int ViewSPSSFile(const std::string& name, long& total, ViewContext& view);
int ViewSASFile(const std::string& name, long& total, ViewContext& view);
int ViewWQ1File(const std::string& name, long& total, ViewContext& view);

// What the form shows at row 0, column 57 after a view: "First %d rows
// displayed" in 22 columns when fewer rows were shown than the file holds,
// else 23 blanks.
std::string rows_note(int shown, long total);

}  // namespace zolm::convert
