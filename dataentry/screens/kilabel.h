// The fixed texts of the data-entry forms, each at its place in the menu's
// normal colours.
#pragma once

#include <initializer_list>
#include <string_view>

#include "dataentry/store/kiset.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

struct Label {
    int row = 0, col = 0;
    std::string_view text;
};

// Writes each label's text at its row and column in text style 2.
void putlabels(curses::Window* w, std::initializer_list<Label> labels, const Settings& s);

}  // namespace zolm::ki
