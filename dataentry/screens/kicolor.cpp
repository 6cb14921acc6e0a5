/*
 * Edits the six colour pairs of the settings on a working copy. Each pair's foreground and
 * background are held as positions in the colour-word table: Alt-F steps through 16 foreground
 * positions and Alt-B through 8 background positions, and the pair's sample is redrawn in the
 * working colours. The arrow keys move round the pairs in a cycle. Alt-S copies the working
 * settings into s and closes the form; the result collects the section flag of every pair that was
 * stepped.
 */
#include "dataentry/screens/kicolor.h"

#include <array>

#include "dataentry/screens/kilabel.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"

namespace zolm::ki {

namespace ck = curses::key;

namespace {

// The foreground word of a step of the colour number's table, and the
// background word.
int foreword(int position) { return colorword(position & 15, 1); }
// Background positions use only 3 bits, shifted into the high nibble: position 3 asks colorword
// for 0x30.
int backword(int position) { return colorword((position & 7) << 4, 0); }

// One colour pair of the form: the settings member it edits, its row in the box, the text style
// its sample is drawn with, and its section's result flag.
struct Item {
    ColorPair Settings::*pair;
    int row, tstyle, section;
};

constexpr std::array<Item, 6> kItems{{
    {&Settings::data_normal, 2, 0, kColorData},
    {&Settings::data_select, 3, 1, kColorData},
    {&Settings::title_normal, 5, 4, kColorTitle},
    {&Settings::title_select, 6, 5, kColorTitle},
    {&Settings::menu_normal, 8, 2, kColorMenu},
    {&Settings::menu_select, 9, 3, kColorMenu},
}};

// The last of the 16 steps that gives the word (so black is step 15).
int fore_position(int word) {
    // The last match wins, so when two steps give the same word the later one is kept; a word that
    // matches no step gives step 0.
    int at = 0;
    for (int i = 0; i < 16; ++i)
        if (foreword(i) == word) at = i;
    return at;
}

// The first step that matches is taken, and 0 when none does.
int back_position(int word) {
    for (int i = 0; i < 8; ++i)
        if (backword(i) == word) return i;
    return 0;
}

}  // namespace

int colorsel(Settings& s) {
    Settings work = s;
    // The positions are worked out once from the current words, so stepping starts from each
    // pair's present colour.
    std::array<int, 6> fore{}, back{};
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        fore[i] = fore_position((work.*kItems[i].pair).fore);
        back[i] = back_position((work.*kItems[i].pair).back);
    }
    // The box is 13 rows by 43 columns; when it cannot be made, nothing changes and the result is
    // 0.
    WinPair p = mkbox(13, 43, 4, 20, 1, s);
    if (!p) return 0;
    curses::Window* w = p.win;
    putlabels(w,
              {{0, 12, "COLOR SELECTION"},
               {1, 10, "Data section colors"},
               {4, 10, "Title section colors"},
               {7, 10, "Menu colors"}},
              s);
    for (int row : {2, 5, 8}) {
        puttext(w, row, 4, "Normal:", 7, 2, s);
        puttext(w, row + 1, 4, "Select:", 7, 2, s);
    }
    putlabels(w,
              {{11, 0, "       <Alt><B> for background color,      "},
               {12, 0, " <Alt><F> for foreground, <Alt><S> to save "}},
              s);
    // Samples are drawn with work rather than s, so they show the colours chosen so far.
    auto sample = [&](const Item& it) { puttext(w, it.row, 13, "XXXXXXXXXX", 10, it.tstyle, work); };
    for (const Item& it : kItems) sample(it);
    std::size_t cur = 0;
    return dialog_keys(
        p, s, 0,
        [&] {
            // The cursor is parked on the current pair's sample.
            curses::wmove(w, kItems[cur].row, 13);
            curses::wrefresh(w);
        },
        [&](int k, int& result) {
            const Item& it = kItems[cur];
            if (k == ck::kDown || k == ck::kRight) {
                cur = (cur + 1) % kItems.size();
            } else if (k == ck::kUp || k == ck::kLeft) {
                // Adding the size before subtracting keeps the unsigned index from wrapping: from
                // pair 0, Up goes to (0+6-1)%6 = 5.
                cur = (cur + kItems.size() - 1) % kItems.size();
            } else if (k == ck::alt('F')) {
                // The 16 foreground steps wrap round, so step 15 goes to 0.
                fore[cur] = (fore[cur] + 1) % 16;
                (work.*it.pair).fore = foreword(fore[cur]);
                // The result is OR-ed, so a pair stepped back to its starting colour still reports
                // its section.
                result |= it.section;
                sample(it);
            } else if (k == ck::alt('B')) {
                back[cur] = (back[cur] + 1) % 8;
                (work.*it.pair).back = backword(back[cur]);
                result |= it.section;
                sample(it);
            } else if (k == ck::alt('S')) {
                // Only here does s receive the working copy.
                s = work;
                return DialogKey::kClose;
            } else {
                // Any other key gives kBell and changes nothing.
                return DialogKey::kBell;
            }
            return DialogKey::kNext;
        });
}

}  // namespace zolm::ki
