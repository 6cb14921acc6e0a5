#include "platform/kit/widgets/listscroll.h"

#include <algorithm>

namespace zolm::kit {

namespace {

// Highlights item to with item first in the top row, as near to first as
// keeps the highlight in view and the last page full; whether anything
// moved.
bool place(ListScroll& l, int to, int first) {
    if (l.count <= 0) return false;
    const int rows = std::max(l.rows, 1);
    to = std::clamp(to, 0, l.count - 1);
    first = std::clamp(first, std::max(to - rows + 1, 0), std::min(to, l.last_top()));
    const bool moved = to != l.current || first != l.top;
    l.current = to;
    l.top = first;
    return moved;
}

}  // namespace

int ListScroll::last_top() const { return std::max(count - std::max(rows, 1), 0); }

// By one, the view scrolling only when the highlight would leave it (a view
// a caller turned to a page of its own stays where it is).
bool ListScroll::down() {
    if (current + 1 >= count) return false;
    if (++current >= top + std::max(rows, 1)) top = current - std::max(rows, 1) + 1;
    return true;
}

bool ListScroll::up() {
    if (current <= 0) return false;
    if (--current < top) top = current;
    return true;
}

bool ListScroll::page_down() { return place(*this, current + std::max(rows, 1), top + std::max(rows, 1)); }

bool ListScroll::page_up() { return place(*this, current - std::max(rows, 1), top - std::max(rows, 1)); }

bool ListScroll::home() { return place(*this, 0, 0); }

bool ListScroll::end() { return place(*this, count - 1, last_top()); }

}  // namespace zolm::kit
