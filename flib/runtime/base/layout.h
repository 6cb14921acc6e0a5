// Output layouts of lines made of fixed-width items, as MKAFMT builds them:
// "(" [ "1H" c "," ] [count] "A" [width] [ ",A" width ] ")", blanks
// insignificant outside the one-character literal c.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zolm {

struct Layout {
    bool has_cc = false;     // the layout starts with a carriage-control item
    char cc = ' ';           // its character
    std::int32_t count = 1;  // repeat count of the first item descriptor
    std::int32_t width = 0;  // its width (0: the item's own width)
    std::int32_t last = -1;  // width of the shorter last item (-1: none)
};

// Reads a layout; a text that is not one gives "(A)", one item per record.
Layout parse_layout(std::string_view text);

// Writes NITEMS items of ITEMW characters from items to UNIT with the
// layout: one record per pass through the layout, as many as the items need.
// Returns the number of records written.
std::int32_t write_items(std::int32_t unit, const Layout& layout, std::span<const char> items, std::int32_t nitems,
                         std::int32_t itemw);

}  // namespace zolm
