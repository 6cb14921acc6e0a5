/*
 * Helpers that the plot dialogs share. A key's function becomes a move (px_field_move), and
 * px_moved_field turns the move into the next field, numbered from 1. The fields wrap around at
 * both ends. px_dialog_help shows help over the dialog and then redraws the screen it saved.
 * px_close_dialog puts back the screen saved under the dialog and clears Ndialog.
 */
#include "plot/editor/dialogs/pxdialog.h"

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"

namespace zolm {

void px_close_dialog(kit::ImageSpan screen) {
    sx_kit().restore(screen);
    sxscreen().Ndialog = 0;
}

PxMove px_field_move(int function) {
    switch (function) {
        case fn::kEnter:
        case fn::kRight:
        case fn::kSelect:
        case fn::kCtrlRight:
        case fn::kTab:
            return PxMove::next;
        case fn::kLeft:
        case fn::kCtrlLeft:
        case fn::kBackTab:
            return PxMove::previous;
        case fn::kHome:
        case fn::kCtrlHome:
            return PxMove::first;
        case fn::kEnd:
        case fn::kCtrlEnd:
            return PxMove::last;
        case fn::kUp:
        case fn::kPgUp:
        case fn::kCtrlPgUp:
            return PxMove::up;
        case fn::kDown:
        case fn::kPgDn:
        case fn::kCtrlPgDn:
            return PxMove::down;
        default:
            return PxMove::none;
    }
}

void px_dialog_help(std::string_view key, std::string_view subkey) {
    kit::ScreenImage here{};
    // The screen is saved before help is shown and redrawn from it afterwards, so the help leaves
    // no trace on the dialog.
    sx_kit().save(here);
    SXHELP(5, key, subkey);
    SXREDRAW(here);
}

int px_moved_field(PxMove move, int field, int count, int up, int down) {
    // With 5 fields, next from field 5 is 1 and previous from field 1 is 5.
    const int next = field % count + 1, previous = (field + count - 2) % count + 1;
    switch (move) {
        case PxMove::next:
            return next;
        case PxMove::previous:
            return previous;
        case PxMove::first:
            return 1;
        case PxMove::last:
            return count;
        case PxMove::up:
            // An up or down target of 0 means the field has none, so the move falls back to the
            // previous or next field.
            return up != 0 ? up : previous;
        case PxMove::down:
            return down != 0 ? down : next;
        default:
            return field;
    }
}

}  // namespace zolm
