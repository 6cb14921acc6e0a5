/*
 * Writes each label at its place over exactly its text's width, leaving the cells beyond it
 * untouched.
 */
#include "dataentry/screens/kilabel.h"

#include "dataentry/screens/kiwin.h"

namespace zolm::ki {

void putlabels(curses::Window* w, std::initializer_list<Label> labels, const Settings& s) {
    for (const Label& l : labels) puttext(w, l.row, l.col, l.text, static_cast<int>(l.text.size()), 2, s);
}

}  // namespace zolm::ki
