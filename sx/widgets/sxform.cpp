/*
 * Maps an editor function code to the move a form field makes, so every form of the plot dialogs
 * reads keys through one table and then acts on the returned FormMove.
 */
#include "sx/widgets/sxform.h"

#include "sx/core/sxfunctions.h"
#include "sx/core/sxkeys.h"

namespace zolm {

namespace {
// Function 30 on a form: Reset Fields in the plot dialogs that use these forms.
constexpr int kResetFields = 30;
}  // namespace

FormMove sx_form_move(int f) {
    switch (f) {
        case fn::kEnter:
        case fn::kRight:
        case fn::kDown:
        case fn::kSelect:
        case fn::kCtrlRight:
        case fn::kTab:
            return FormMove::next;
        case fn::kUp:
        case fn::kLeft:
        case fn::kCtrlLeft:
        case fn::kBackTab:
            return FormMove::previous;
        case fn::kPgDn:
        case fn::kCtrlPgDn:
            return FormMove::page_down;
        case fn::kPgUp:
        case fn::kCtrlPgUp:
            return FormMove::page_up;
        case fn::kHome:
        case fn::kCtrlHome:
            return FormMove::first;
        case fn::kEnd:
        case fn::kCtrlEnd:
            return FormMove::last;
        case kResetFields:
            return FormMove::reset;
        case fn::kEscape:
            return FormMove::escape;
        case fn::kContextHelp:
        case fn::kProgramHelp:
        case fn::kHelpMenu:
            return FormMove::help;
        default:
            // Codes that match no case above land here: 25, 0 or a negative code give bad, and any
            // code from 31 up gives accept, because kResetFields (30) is the case just before it.
            return f == 24 || f == 29 || f > 30 ? FormMove::accept : FormMove::bad;
    }
}

}  // namespace zolm
