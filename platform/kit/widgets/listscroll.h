// The place in a list shown a few rows at a time: which item is
// highlighted and which one stands in the top row. Every dialog kit's
// scrolled list (file lists, help topics, choice lists) moves through here
// and draws itself its own way.
#pragma once

namespace zolm::kit {

struct ListScroll {
    int count = 0;    // items in the list
    int rows = 1;     // rows shown at a time
    int top = 0;      // the item in the top row
    int current = 0;  // the highlighted item

    // Each move gives false when nothing moved (the caller's bell).
    // The next or previous item; the view scrolls by one at its edge.
    bool down();
    bool up();
    // The highlight a page on or back; the view scrolls with it, the
    // highlight keeping its row, as far as the list goes (the last page
    // stays full), and then the highlight goes on to the last (first) item.
    bool page_down();
    bool page_up();
    // The first item at the top; the last item with the last page shown.
    bool home();
    bool end();

    // The item in the top row when the last page is shown.
    int last_top() const;
};

}  // namespace zolm::kit
