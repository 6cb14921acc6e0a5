/*
 * Types a value into the current variable of the session's record buffer. typevalue checks that
 * the first key can start a value, puts it back for the line editor to read, and runs the editor
 * that suits the variable's type; it then trims the text and stores it with storeval. While the
 * editor runs, a TypedKept object registers an ending action that stores the partly typed text if
 * the program ends, and it removes that action when the edit is over. cellentry applies this to
 * the current table cell and rebuilds the case line, so the row shows the stored value.
 */
#include "dataentry/screens/kicell.h"

#include <algorithm>

#include "dataentry/logic/kivalue.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kiwin.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/trim.h"

namespace zolm::ki {

namespace {

// A numeric value may begin with a digit, a sign or a decimal point, so "-3" and ".5" are both
// accepted.
bool starts_number(int k) { return (k >= '0' && k <= '9') || k == '+' || k == '-' || k == '.'; }

// While a value is typed: when the program is ended meanwhile (a hang-up,
// the window closed, a kill), the value as typed so far goes into the
// record buffer, as Enter would put it there, before the row is kept.
class TypedKept {
public:
    TypedKept(Session& s, const std::string& typing)
        : id_(kit::add_ending_action([&s, &typing] {
              const Variable& v = s.var();
              // Text variables keep their trailing blanks and other types lose them, the same
              // trimming typevalue applies after the editor.
              const std::string text = v.type == kText ? typing : std::string(kit::trim_right(typing));
              // A blank entry stores nothing, so an untouched cell stays missing.
              if (text.find_first_not_of(' ') == std::string::npos) return;
              if (storeval(v, s.t.rec, text, nullptr) != 1) return;
              s.t.mark_changed();
              // The case line is rebuilt so that the row kept at the end shows the stored value.
              s.t.line = rowline(s.f.vars, static_cast<std::size_t>(s.t.length), s.t.rec);
          })) {}
    // Removing the action here means it can only run while the editor is open.
    ~TypedKept() { kit::drop_ending_action(id_); }
    TypedKept(const TypedKept&) = delete;
    TypedKept& operator=(const TypedKept&) = delete;

private:
    int id_;
};

}  // namespace

void bottom_message(const KiWindows& w, std::string_view text, const Settings& s) {
    puttext(w.keys, 1, 0, text, kScreenWidth, kTitleNormal, s);
    curses::wgetanswer(w.keys);
    puttext(w.keys, 1, 0, "", kScreenWidth, kTitleNormal, s);
    curses::wrefresh(w.keys);
}

int typevalue(Session& s, const KiWindows& w, curses::Window* win, int line, int col, int width, int maxnum, int k) {
    const Variable& v = s.var();
    if (!(v.type == kNumeric ? starts_number(k) : curses::is_text_key(k))) {
        s.bell();
        return 0;
    }
    // The key goes back in front of the keyboard for the editor to read.
    curses::ungetch(k);
    std::string text;
    curses::curs_set(1);
    int result = 0;
    {
        std::string typing;
        // kept lives only in this block, so its ending action is dropped as soon as the editor
        // returns and before the value is stored in the normal way.
        const TypedKept kept(s, typing);
        switch (v.type) {
            case kNumeric:
                result = editnum(win, line, col, text, maxnum, width, kDataSelect, s.settings, &typing);
                break;
            case kText:
                result = editfld(win, line, col, text, v.length, width, kDataSelect, s.settings, &typing);
                break;
            case kCategory:
                // Category values are edited up to kItemWidth characters, and any other type that
                // is neither numeric nor text up to 30.
                result = editfld(win, line, col, text, static_cast<int>(kItemWidth), width, kDataSelect, s.settings,
                                 &typing);
                break;
            default:
                result = editfld(win, line, col, text, 30, width, kDataSelect, s.settings, &typing);
        }
    }
    curses::curs_set(0);
    // Cancelling or Alt-C stores nothing and gives 0.
    if (result == kEditCancelled || result == kEditAltC) return 0;
    if (v.type != kText) text = std::string(kit::trim_right(text));
    if (text.find_first_not_of(' ') == std::string::npos) return 0;
    std::string message;
    if (storeval(v, s.t.rec, text, &message) != 1) {
        s.bell();
        if (!message.empty()) bottom_message(w, message, s.settings);
        return 0;
    }
    return result;
}

int cellentry(Session& s, const KiWindows& w, int k) {
    // The edit width is cut at the screen's right edge: a variable 12 wide at column 74 gets 6
    // columns.
    const int width = std::min(s.var().width, kScreenWidth - s.t.scol);
    // A number may run to 30 characters, whatever the cell's width.
    const int r = typevalue(s, w, w.data, s.t.row, s.t.scol, width, 30, k);
    // The case line is rebuilt even when nothing was stored, so it always matches the record
    // buffer.
    s.t.line = rowline(s.f.vars, static_cast<std::size_t>(s.t.length), s.t.rec);
    return r;
}

}  // namespace zolm::ki
