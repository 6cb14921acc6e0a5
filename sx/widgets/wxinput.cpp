#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/kit/fieldview.h"
#include "sx/core/sxfunctions.h"
#include "sx/core/sxjoin.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxloop.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

// Start of the word before position k (1-based) of text; 1 when none.
int word_left(const std::string& t, int k) { return std::max(SXWORD(t, k, -4), 1); }

// Start of the word after position k (1-based); one past the end at the end.
int word_right(const std::string& t, int k) { return SXWORD(t, k, 4); }

}  // namespace

void WXINPUT(int unit, int r, int c, int size, std::int32_t colour, std::string& text, int& length, int mode,
             int& function, int& key, int hold) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    size = std::clamp(size, 1, 80);
    int row = 0, col = 0;
    std::int32_t wattr = 0;
    WXGETRCA(unit, r, c, row, col, wattr);
    if (colour == 0) colour = wattr;
    const int right = std::min(col + size - 1, 79);
    if (!scr.define_window(wunit::kField, row, col, row, right, static_cast<std::uint8_t>(colour))) {
        function = fn::kEscape;
        key = s.fkey(fn::kEscape);
        return;
    }
    size = right - col + 1;
    // The field shows size columns and holds cap characters; a longer text
    // scrolls under it as the cursor moves.
    const int cap = std::max(hold, size);
    const std::size_t width = text.size();
    std::string t = text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, cap)));
    int kstr = 1, first = 0;

    auto show = [&] {
        first = kit::field_first(first, kstr - 1, size);
        scr.clear_window(wunit::kField);
        if (static_cast<std::size_t>(first) < t.size())
            scr.write_at(wunit::kField, 0, 0,
                         t.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(size)));
        scr.set_window_cursor(wunit::kField, 0, kstr - 1 - first);
    };
    scr.show_cursor(true);

    const bool kept_insert = s.Qinsert, kept_macro = s.Qmacro, kept_record = s.Qrecord;
    s.Qmacro = false;
    s.Qrecord = false;
    const int absmode = mode < 0 ? -mode : mode;
    s.Qinsert = absmode == 5 ? false : scr.insert_state();
    function = fn::kEnter;
    key = s.fkey(fn::kEnter);

    bool fresh = true;
    std::string deleted_line, deleted_word;
    auto on_key = [&](const SxKey& k) {
        std::uint8_t ch = k.character;
        const int code = k.code, f = k.function;
        key = code;
        const int len = static_cast<int>(t.size());
        if (f == 0) {
            if (absmode == 2 && ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 32);
            if (absmode == 3) {
                const bool digit = ch >= '0' && ch <= '9';
                const bool sign = ch == '+' || ch == '-';
                const int at = fresh ? 1 : kstr;
                if (!digit && !(sign && at == 1)) {
                    SXBADKEY(code, f);
                    return SxStep::keep;
                }
            }
            if (fresh) {
                t.clear();
                kstr = 1;
            }
            fresh = false;
            const auto pos = static_cast<std::size_t>(kstr - 1);
            if (s.Qinsert && pos < t.size()) {
                if (static_cast<int>(t.size()) >= cap) {
                    scr.beep();  // the field is full
                    return SxStep::keep;
                }
                t.insert(pos, 1, static_cast<char>(ch));
            } else if (pos < t.size()) {
                t[pos] = static_cast<char>(ch);
            } else {
                t.push_back(static_cast<char>(ch));
            }
            kstr = std::min(kstr + 1, cap);
            return SxStep::redraw;
        }
        fresh = false;
        switch (f) {
            case fn::kHome:
                kstr = 1;
                break;
            case fn::kLeft:
                kstr = std::max(kstr - 1, 1);
                break;
            case fn::kRight:
                if (kstr < cap && kstr <= len) ++kstr;
                break;
            case fn::kEnd:
                kstr = std::min(len + 1, cap);
                break;
            case fn::kIns:
                s.Qinsert = scr.insert_state();
                break;
            case fn::kDel:
                if (kstr <= len) t.erase(static_cast<std::size_t>(kstr - 1), 1);
                break;
            case fn::kBackspace:
                if (kstr > 1) {
                    --kstr;
                    if (kstr <= len) t.erase(static_cast<std::size_t>(kstr - 1), 1);
                }
                break;
            case fn::kCtrlLeft:
                kstr = word_left(t, kstr);
                break;
            case fn::kCtrlRight:
                kstr = std::min(word_right(t, kstr), cap);
                break;
            case fn::kUndeleteLine:  // undelete line
                t = deleted_line.substr(0, static_cast<std::size_t>(cap));
                kstr = 1;
                break;
            case fn::kDelLineLeft:  // delete to the left
                deleted_line = t;
                t.erase(0, static_cast<std::size_t>(std::min(kstr - 1, len)));
                kstr = 1;
                break;
            case fn::kDelLineRight:  // delete to the right
                deleted_line = t;
                if (kstr <= len) t.erase(static_cast<std::size_t>(kstr - 1));
                break;
            case fn::kDeleteLine:  // delete the whole text
                deleted_line = t;
                t.clear();
                kstr = 1;
                break;
            case fn::kUndeleteWord:  // undelete word
                if (kstr - 1 <= len && static_cast<int>(t.size() + deleted_word.size()) <= cap)
                    t.insert(static_cast<std::size_t>(kstr - 1), deleted_word);
                break;
            case fn::kDelWordLeft: {  // delete word left
                const int from = word_left(t, kstr);
                const int upto = std::min(kstr - 1, len);
                if (upto >= from) {
                    deleted_word =
                        t.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(upto - from + 1));
                    t.erase(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(upto - from + 1));
                    kstr = from;
                }
                break;
            }
            case fn::kDelWordRight: {  // delete word right
                if (kstr <= len) {
                    const int upto = std::min(word_right(t, kstr), len + 1);
                    deleted_word = t.substr(static_cast<std::size_t>(kstr - 1), static_cast<std::size_t>(upto - kstr));
                    t.erase(static_cast<std::size_t>(kstr - 1), static_cast<std::size_t>(upto - kstr));
                }
                break;
            }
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
                function = f;
                return SxStep::leave;
            default:
                if (mode < 0) {
                    function = f;
                    return SxStep::leave;
                }
                SXBADKEY(code, f);
                break;
        }
        if (kstr < 1 || kstr > cap || kstr > static_cast<int>(t.size()) + 1) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "WXINPUT BUG: KSTR=%5d,  NSTR=%5d,  INPSIZ=%5d", kstr,
                          static_cast<int>(t.size()), size);
            SXANYKEY(buf);
            kstr = std::clamp(kstr, 1, std::min(size, static_cast<int>(t.size()) + 1));
        }
        return SxStep::redraw;
    };
    // Display only: the field is shown and nothing is read.
    if (absmode == 4) {
        show();
    } else {
        sx_modal(show, on_key, {.leave_on_escape = false, .clear_message = true});
    }
    length = static_cast<int>(t.size());
    text = t;
    if (text.size() < width) text.resize(width, ' ');
    s.Qinsert = kept_insert;
    s.Qmacro = kept_macro;
    s.Qrecord = kept_record;
}

void SXINPSTR(std::string_view prompt, std::string& text, std::int32_t& value, int width, int type, int& function,
              int& key, int hold) {
    kit::Screen& scr = sx_kit();
    const SXSCREEN& s = sxscreen();
    const int fw = std::clamp(width, 1, 60);
    std::string field;
    int len = 0;
    if (type == 3) {
        WXITOA(value, field, len);
    } else {
        field = std::string(sx_trim(text));
        len = std::min<int>(static_cast<int>(field.size()), std::max(hold, fw));
    }
    const std::string_view p = prompt.substr(0, std::min<std::size_t>(prompt.size(), 76));
    const int inner = std::max(static_cast<int>(p.size()), fw) + 2;
    const int left = (80 - inner - 2) / 2;
    kit::ScreenImage saved{};
    scr.save(saved);
    const int mode = type == 3 ? 3 : type == 2 ? 2 : 1;
    for (;;) {
        scr.define_window(wunit::kPrompt, 10, left, 13, left + inner + 1, static_cast<std::uint8_t>(s.attr(kMenu)),
                          kit::kFrameSingle);
        scr.clear_window(wunit::kPrompt);
        scr.write_at(wunit::kPrompt, 0, 1, p);
        WXINPUT(wunit::kPrompt, 1, 1, fw, WXFLIP(s.attr(kMenu)), field, len, mode, function, key, type == 3 ? 0 : hold);
        const std::string answer = field.substr(0, static_cast<std::size_t>(len));
        if (function != fn::kEnter) break;
        if (type != 3) {
            text = answer;
            break;
        }
        if (answer.empty()) break;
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
        SXERR("Invalid Number");
    }
    SXREDRAW(saved);
}

}  // namespace zolm
