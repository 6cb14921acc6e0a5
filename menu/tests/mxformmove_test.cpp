/*
 * Checks the two helpers that steer the cursor on the settings forms. mx_form_move turns a key
 * code into a FormMove for each form. mx_form_target turns that move, the current field and the
 * form's field count into the next field. Each code is run against all three forms in one row, so
 * a code whose move differs between forms fails as a single case.
 */
#include "menu/mxformmove.h"

#include <gtest/gtest.h>

namespace {

using namespace zolm;
using enum FormMove;

TEST(FormMoves, CodesMapToEachFormsMoves) {
    struct Case {
        int code;
        FormMove run, custom, config;
    };
    // Most codes give the same move on every form. The custom form turns 4, 16, 9 and 20 into row
    // moves. The run form turns 5 into first and 10 into last. Codes outside every mapping, such
    // as 0 and 40, come back invalid.
    const Case cases[] = {
        {1, cancel, cancel, cancel},
        {2, enter, enter, enter},
        {3, first, first, first},
        {15, first, first, first},
        {4, previous, row_up, previous},
        {16, previous, row_up, previous},
        {5, first, previous, previous},
        {6, previous, previous, previous},
        {17, previous, previous, previous},
        {25, previous, previous, previous},
        {7, next, next, next},
        {18, next, next, next},
        {21, next, next, next},
        {8, last, last, last},
        {19, last, last, last},
        {9, next, row_down, next},
        {20, next, row_down, next},
        {10, last, next, next},
        {11, invalid, invalid, invalid},
        {14, invalid, invalid, invalid},
        {22, invalid, invalid, invalid},
        {24, invalid, invalid, invalid},
        {0, invalid, invalid, invalid},
        {40, invalid, invalid, invalid},
        {26, help, help, help},
        {28, help, help, help},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mx_form_move(SettingsForm::run, c.code), c.run) << c.code;
        EXPECT_EQ(mx_form_move(SettingsForm::custom, c.code), c.custom) << c.code;
        EXPECT_EQ(mx_form_move(SettingsForm::config, c.code), c.config) << c.code;
    }
}

TEST(FormMoves, MovesWrapAndFollowTheCustomGrid) {
    // Moves wrap: next from field 5 of 6 gives 0, and previous from 0 gives 5.
    EXPECT_EQ(mx_form_target(SettingsForm::run, next, 5, 6), 0);
    EXPECT_EQ(mx_form_target(SettingsForm::run, previous, 0, 6), 5);
    EXPECT_EQ(mx_form_target(SettingsForm::config, last, 0, 3), 2);
    EXPECT_EQ(mx_form_target(SettingsForm::config, enter, 1, 3), 1);
    struct Case {
        int from, up, down;
    };
    // The custom form's 19 fields are traced here: directory and type pairs 0 to 9, the printer at
    // 10, colour cells 11 to 17 and the save field at 18. Row moves stay in their column, so work
    // type 1 goes down to type 3.
    const Case grid[] = {
        {0, 18, 2},                  // work directory: wraps up to the save field
        {1, 18, 3},                  // work type: the type column of the next row
        {8, 6, 10},                  // data directory: down to the printer
        {9, 7, 10},                  // data type
        {10, 8, 11},                 // printer: down into the colour row's first cell
        {11, 10, 18}, {17, 10, 18},  // colour cells
        {18, 11, 0},                 // save field: up to the first colour, down wraps
    };
    for (const Case& c : grid) {
        EXPECT_EQ(mx_form_target(SettingsForm::custom, row_up, c.from, 19), c.up) << c.from;
        EXPECT_EQ(mx_form_target(SettingsForm::custom, row_down, c.from, 19), c.down) << c.from;
    }
}

}  // namespace
