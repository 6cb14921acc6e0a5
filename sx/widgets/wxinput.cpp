/*
 * WXINPUT edits one line of text in a field placed relative to a window unit, passing each key
 * through sx_modal to a kit::LineEdit and returning the edited text, its length and the function
 * that ended the edit. field_key turns editor functions into LineEdit edits, and leaves_field
 * lists the functions that end the field; any other function is refused unless mode is negative.
 * The absolute mode selects upper case (2), signed digits (3), display only (4) or overwrite (5).
 * WXINPUT saves the shared SXSCREEN insert, macro and record flags and restores them at the end.
 * SXINPSTR wraps WXINPUT in a centred, framed prompt box, asks again after an invalid number, and
 * restores the screen underneath when it ends.
 */
#include <algorithm>
#include <string>

#include "platform/kit/widgets/lineedit.h"
#include "sx/core/sxfunctions.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxloop.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

// The field's edit of each editor function; none for the functions the
// field leaves to its caller.
kit::EditKey field_key(int f) {
    using kit::EditKey;
    // Functions not listed map to none; WXINPUT then leaves with them when mode is negative and
    // otherwise reports a bad key.
    switch (f) {
        case fn::kHome:
            return EditKey::home;
        case fn::kLeft:
            return EditKey::left;
        case fn::kRight:
            return EditKey::right;
        case fn::kEnd:
            return EditKey::end;
        case fn::kIns:
            return EditKey::insert_mode;
        case fn::kDel:
            return EditKey::del;
        case fn::kBackspace:
            return EditKey::backspace;
        case fn::kCtrlLeft:
            return EditKey::word_left;
        case fn::kCtrlRight:
            return EditKey::word_right;
        case fn::kUndeleteLine:
            return EditKey::undelete_line;
        case fn::kDelLineLeft:
            return EditKey::del_left;
        case fn::kDelLineRight:
            return EditKey::del_right;
        case fn::kDeleteLine:
            return EditKey::del_all;
        case fn::kUndeleteWord:
            return EditKey::undelete_word;
        case fn::kDelWordLeft:
            return EditKey::del_word_left;
        case fn::kDelWordRight:
            return EditKey::del_word_right;
        default:
            return EditKey::none;
    }
}

// The functions that end the field and go back to its caller.
bool leaves_field(int f) {
    // WXINPUT hands each of these back as function, together with the text as edited so far.
    switch (f) {
        case fn::kEscape:
        case fn::kEnter:
        case fn::kUp:
        case fn::kPgUp:
        case fn::kDown:
        case fn::kPgDn:
        case fn::kCtrlHome:
        case fn::kCtrlPgUp:
        case fn::kCtrlEnd:
        case fn::kCtrlPgDn:
        case fn::kTab:
        case fn::kBackTab:
        case fn::kContextHelp:
        case fn::kProgramHelp:
        case fn::kHelpMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace

void WXINPUT(int unit, int r, int c, int size, std::int32_t colour, std::string& text, int& length, int mode,
             int& function, int& key, int hold) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    // A size below 1 or above 80 is pulled into that range before the window is placed.
    size = std::clamp(size, 1, 80);
    int row = 0, col = 0;
    std::int32_t wattr = 0;
    // r and c are relative to unit's window; WXGETRCA turns them into a screen row and column and
    // gives that window's attribute, which is used when colour is 0.
    WXGETRCA(unit, r, c, row, col, wattr);
    if (colour == 0) colour = wattr;
    // The right edge stops at column 79, so a field at column 70 with size 20 ends at 79 and size
    // becomes 10 below.
    const int right = std::min(col + size - 1, 79);
    // When the field's window cannot be defined, the call ends as if Escape were pressed, and text
    // and length are left untouched.
    if (!scr.define_window(wunit::kField, row, col, row, right, static_cast<std::uint8_t>(colour))) {
        function = fn::kEscape;
        key = s.fkey(fn::kEscape);
        return;
    }
    size = right - col + 1;
    // The field shows size columns and holds cap characters; a longer text
    // scrolls under it as the cursor moves.
    const int cap = std::max(hold, size);
    // The caller's buffer width; after the edit the text is padded back to it so the buffer never
    // shrinks.
    const std::size_t width = text.size();
    // Only the first length characters, clamped to 0..cap, seed the editor; for example, length 12
    // with cap 10 starts from 10 characters.
    kit::LineEdit edit(std::string_view(text).substr(0, static_cast<std::size_t>(std::clamp(length, 0, cap))),
                       static_cast<std::size_t>(cap));

    // Redraws the visible part of the text and puts the cursor at its column inside the field.
    auto show = [&] {
        scr.clear_window(wunit::kField);
        scr.write_at(wunit::kField, 0, 0, edit.view(static_cast<std::size_t>(size)));
        scr.set_window_cursor(wunit::kField, 0, static_cast<int>(edit.cursor_column()));
    };
    scr.show_cursor(true);

    // Macro playback and recording are off while the field reads; all three shared flags get their
    // old values back at the end.
    const bool kept_insert = s.Qinsert, kept_macro = s.Qmacro, kept_record = s.Qrecord;
    s.Qmacro = false;
    s.Qrecord = false;
    const int absmode = mode < 0 ? -mode : mode;
    // Mode 5 always starts in overwrite; any other mode follows the screen's insert state.
    s.Qinsert = absmode == 5 ? false : scr.insert_state();
    edit.set_insert(s.Qinsert);
    // Enter is the default result, and it is what a display-only call (mode 4) returns.
    function = fn::kEnter;
    key = s.fkey(fn::kEnter);

    auto on_key = [&](const SxKey& k) {
        std::uint8_t ch = k.character;
        const int code = k.code, f = k.function;
        key = code;
        // A function of 0 means a plain character.
        if (f == 0) {
            // Mode 2 turns a to z into upper case by subtracting 32.
            if (absmode == 2 && ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 32);
            if (absmode == 3) {
                const bool digit = ch >= '0' && ch <= '9';
                const bool sign = ch == '+' || ch == '-';
                // A sign is taken only at the start of the text or while edit.offered() is true;
                // any other non-digit is refused.
                const bool at_start = edit.offered() || edit.cursor() == 0;
                if (!digit && !(sign && at_start)) {
                    SXBADKEY(code, f);
                    return SxStep::keep;
                }
            }
            // When the editor is full the key is refused with a beep; the message naming the
            // capacity appears only when the text can be longer than the field shows.
            if (edit.apply(kit::EditKey::character, static_cast<char>(ch)) == kit::Edited::full) {
                scr.beep();
                if (cap > size) SXERR(kit::LineEdit::full_message(static_cast<std::size_t>(cap)));
                return SxStep::keep;
            }
            return SxStep::redraw;
        }
        if (leaves_field(f)) {
            function = f;
            return SxStep::leave;
        }
        const kit::EditKey e = field_key(f);
        if (e == kit::EditKey::none) {
            // A negative mode hands every function the field does not handle back to the caller
            // instead of refusing it.
            if (mode < 0) {
                function = f;
                return SxStep::leave;
            }
            SXBADKEY(code, f);
            return SxStep::redraw;
        }
        // The shared flag and the editor both take the screen's insert state before the
        // insert_mode edit is applied.
        if (e == kit::EditKey::insert_mode) {
            s.Qinsert = scr.insert_state();
            edit.set_insert(s.Qinsert);
        }
        edit.apply(e);
        return SxStep::redraw;
    };
    // Display only: the field is shown and nothing is read.
    if (absmode == 4) {
        show();
    } else {
        // leave_on_escape is false because Escape goes through leaves_field, which sets function.
        sx_modal(show, on_key, {.leave_on_escape = false, .clear_message = true});
    }
    length = static_cast<int>(edit.text().size());
    text = edit.text();
    // Padding keeps the text at least its entry width; for example, an 8-character buffer edited
    // down to "ab" comes back as "ab" and six spaces, with length 2.
    if (text.size() < width) text.resize(width, ' ');
    s.Qinsert = kept_insert;
    s.Qmacro = kept_macro;
    s.Qrecord = kept_record;
}

void SXINPSTR(std::string_view prompt, std::string& text, std::int32_t& value, int width, int type, int& function,
              int& key, int hold) {
    kit::Screen& scr = sx_kit();
    const SXSCREEN& s = sxscreen();
    // The field is 1 to 60 columns wide.
    const int fw = std::clamp(width, 1, 60);
    std::string field;
    int len = 0;
    // Type 3 starts from the digits of value; other types start from the trimmed text, with its
    // length capped at hold or the field width, whichever is larger.
    if (type == 3) {
        WXITOA(value, field, len);
    } else {
        field = std::string(sx_trim(text));
        len = std::min<int>(static_cast<int>(field.size()), std::max(hold, fw));
    }
    // The prompt is cut to 76 characters so the box fits in 80 columns.
    const std::string_view p = prompt.substr(0, std::min<std::size_t>(prompt.size(), 76));
    const int inner = std::max(static_cast<int>(p.size()), fw) + 2;
    // The inside is two columns wider than the prompt or field, and two frame columns are added to
    // centre it: a 20-character prompt with width 10 gives inner 22 and left (80-22-2)/2 = 28.
    const int left = (80 - inner - 2) / 2;
    kit::ScreenImage saved{};
    scr.save(saved);
    // Type 3 edits signed digits, type 2 edits in upper case, and any other type edits plain text.
    const int mode = type == 3 ? 3 : type == 2 ? 2 : 1;
    // After an invalid number the loop draws the box again around the same field text.
    for (;;) {
        scr.define_window(wunit::kPrompt, 10, left, 13, left + inner + 1, static_cast<std::uint8_t>(s.attr(kMenu)),
                          kit::kFrameSingle);
        scr.clear_window(wunit::kPrompt);
        scr.write_at(wunit::kPrompt, 0, 1, p);
        // Type 3 passes a hold of 0, so the number can be no longer than the field width.
        WXINPUT(wunit::kPrompt, 1, 1, fw, WXFLIP(s.attr(kMenu)), field, len, mode, function, key, type == 3 ? 0 : hold);
        const std::string answer = field.substr(0, static_cast<std::size_t>(len));
        // Any function other than Enter leaves text and value unchanged.
        if (function != fn::kEnter) break;
        if (type != 3) {
            text = answer;
            break;
        }
        // An empty number also leaves value unchanged.
        if (answer.empty()) break;
        // The answer may have at most 10 characters, a sign or digit first and only digits after;
        // the value is summed in long long and checked against the 32-bit range, so "9999999999"
        // is refused, and so is "+" because it holds no digit.
        bool ok = answer.size() <= 10;
        const char c0 = answer[0];
        ok = ok && (c0 == '+' || c0 == '-' || (c0 >= '0' && c0 <= '9'));
        long long v = 0;
        bool digits = false;
        for (std::size_t i = 1; ok && i < answer.size(); ++i) {
            if (answer[i] < '0' || answer[i] > '9') ok = false;
        }
        if (ok) {
            for (char ch : answer)
                if (ch >= '0' && ch <= '9') v = v * 10 + (ch - '0'), digits = true;
            if (c0 == '-') v = -v;
            ok = digits && v >= INT32_MIN && v <= INT32_MAX;
        }
        if (ok) {
            value = static_cast<std::int32_t>(v);
            break;
        }
        // The error is shown and the prompt is asked again.
        SXERR("Invalid Number");
    }
    // The screen under the box is put back however the loop ended.
    SXREDRAW(saved);
}

}  // namespace zolm
