/*
 * Draws a row of push-buttons, runs their key loop, and builds the question boxes on top of them.
 * WXBUTTON sizes the buttons and places them through draw_buttons, then puts image up. ask_buttons
 * calls WXBUTTON until Enter or Escape and redraws the screen saved before. wx_question lays the
 * text out in window kYesNo and hands over to ask_buttons, and WXYESNO turns its result into yes,
 * no or cancel. The drawing goes into a copy of the screen, so the box appears whole.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxloop.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

void draw_buttons(const kit::WindowDef& def, int row, int margin, std::span<const std::string> texts, int m, int b,
                  int current) {
    kit::Screen& scr = sx_kit();
    // f is the free columns: the inner width, less the margin, less m buttons of b text columns
    // and two frame columns each. g is the gap between buttons and o centres the group. For
    // example, with left 0, right 41, margin 0, m 3 and b 6: f = 40 - 24 = 16, g = 5, o = (17 -
    // 10) / 2 = 3.
    const int f = (def.right - def.left - 1 - margin) - m * (b + 2);
    const int g = f / m;
    const int o = (f + 1 - (m - 1) * g) / 2;
    const std::int32_t colour = def.attr;
    for (int k = 1; k <= m; ++k) {
        const int top = def.top + row;
        const int left = def.left + margin + o + (k - 1) * (b + 2 + g);
        const bool lit = k == current;
        // The highlighted button gets the bright colour and a double frame; a button that cannot
        // be defined is skipped.
        if (!scr.define_window(wunit::kButton, top, left, top + 2, left + b + 1,
                               static_cast<std::uint8_t>(lit ? WXBRIT(colour) : colour),
                               lit ? kit::kFrameDouble : kit::kFrameSingle))
            continue;
        scr.clear_window(wunit::kButton);
        const std::string_view t = sx_trim(texts[static_cast<std::size_t>(k - 1)]);
        // The trimmed text is centred in b columns, so "No" in 6 columns starts at column 2.
        scr.write_at(wunit::kButton, 0, (b - static_cast<int>(t.size())) / 2, t);
    }
}

}  // namespace

void WXBUTTON(int unit, kit::ImageSpan image, int row, int margin, std::span<const std::string> texts, int n, int mode,
              int& current, int& function, int& key) {
    kit::Screen& scr = sx_kit();
    const auto def = scr.window(unit);
    // m never exceeds the number of texts given; nothing is drawn when there is no window or no
    // button.
    const int m = std::min<int>(n < 0 ? -n : n, static_cast<int>(texts.size()));
    if (!def || m <= 0) return;
    int b = 0;
    for (int k = 0; k < m; ++k) {
        const auto& t = texts[static_cast<std::size_t>(k)];
        b = std::max<int>(b, static_cast<int>(n > 0 ? t.size() : sx_trim(t).size()));
    }
    // An out-of-range start highlights the nearer end button.
    current = std::clamp(current, 1, m);
    auto draw = [&] {
        draw_buttons(*def, row, margin, texts, m, b, current);
        scr.restore(image);
    };
    if (mode == 4) {
        draw();
        return;
    }
    // With no letter positions, WXTEXPOS matches each text's first character.
    const std::vector<int> none;
    auto on_key = [&](const SxKey& k) {
        const int f = k.function;
        key = k.code;
        if (f < 0) {
            SXBADKEY(k.code, f);
        } else if (f == 0 && mode == 6 && k.character == ' ') {
            function = fn::kEnter;
            draw();
            return SxStep::leave;
        } else if (f == 0) {
            // A letter picks the next button starting with it, wrapping around, and leaves as
            // Enter; over Yes, No and Cancel, "n" picks No.
            int pos = current;
            WXTEXPOS(k.character, texts, m, none, false, pos);
            if (pos == 0) {
                SXBADKEY(k.code, f);
            } else {
                current = pos;
                function = fn::kEnter;
                draw();
                return SxStep::leave;
            }
        } else if (f == fn::kHome) {
            current = 1;
        } else if (f == fn::kEnd) {
            current = m;
        } else if (f == fn::kLeft) {
            current = current == 1 ? m : current - 1;
        } else if (f == fn::kRight) {
            current = current == m ? 1 : current + 1;
        } else if (f == 1 || f == 2 || f == 4 || f == 5 || f == 9 || f == 10 || (f >= 14 && f <= 21) || f == 25 ||
                   (mode >= 5 && f > 25)) {
            function = f;
            return SxStep::leave;
        }
        return SxStep::redraw;  // INS, DEL, BACKSPACE and 22 to 24 are ignored
    };
    // Escape goes to the handler like any other key instead of ending the loop.
    sx_modal(draw, on_key, {.leave_on_escape = false});
}

void WXYESNO(std::string_view text, int row, int col, int& answer, AnsweredBy by) {
    static const std::array<std::string, 3> kButtons = {"Yes   ", "No    ", "Cancel"};
    // answer is clamped to 1 through 3 for the first highlight, and Escape's 0 becomes 3, cancel.
    const int chosen = wx_question(text, row, col, kButtons, std::clamp(answer, 1, 3), by);
    answer = chosen == 0 ? 3 : chosen;
}

int wx_question(std::string_view text, int row, int col, std::span<const std::string> buttons, int current,
                AnsweredBy by) {
    kit::Screen& scr = sx_kit();
    const SXSCREEN& s = sxscreen();
    kit::ScreenImage before{};
    kit::ScreenImage image{};
    // before keeps the screen to put back at the end; image starts as the same copy and becomes
    // the drawing target.
    scr.save(before);
    scr.save(image);
    scr.draw_into(image);

    // Each line after a line end goes on the row below the one before (as
    // many as the screen holds above the buttons).
    constexpr std::size_t kMostLines = 12;
    std::vector<std::string_view> rows;
    for (std::string_view rest = text;;) {
        const std::size_t nl = rest.find('\n');
        rows.push_back(rest.substr(0, std::min<std::size_t>(nl, 74)));
        // A text without line ends gives one row; anything after the twelfth row is dropped.
        if (nl == std::string_view::npos || rows.size() == kMostLines) break;
        rest.remove_prefix(nl + 1);
    }
    const int lines = static_cast<int>(rows.size());
    // The box needs four rows beyond the text for the button row and frames. Row 10 with two lines
    // gives bottom 15 and top 9, and bottom never passes 24.
    const int bottom = std::clamp(row + 3 + lines, 4 + lines, 24);
    const int top = bottom - 4 - lines;
    std::size_t widest = 0;
    for (const std::string_view r : rows) widest = std::max(widest, r.size());
    const int w = std::max(static_cast<int>(widest) + 1, 24);
    // The box is at least 24 columns wide and its right edge stays within 79; col 70 with w 24
    // gives right 79 and left 52.
    const int right = std::clamp(col + w + 2, w + 3, 79);
    const int left = right - w - 3;
    scr.define_window(wunit::kYesNo, top, left, bottom, right, static_cast<std::uint8_t>(s.attr(kMenu)),
                      kit::kFrameSingle);
    scr.clear_window(wunit::kYesNo);
    for (int r = 0; r < lines; ++r) scr.write_at(wunit::kYesNo, r, 1, rows[static_cast<std::size_t>(r)]);

    // The buttons go on the row just below the last text line.
    return ask_buttons(wunit::kYesNo, image, before, buttons, current, lines + 1, by);
}

int ask_buttons(int unit, kit::ImageSpan image, kit::ImageSpan before, std::span<const std::string> texts, int current,
                int row, AnsweredBy by) {
    int function = 0, key = 0;
    // The box is shown whole before the keys typed until then are set
    // aside: from here on only a key typed on seeing it answers.
    std::optional<kit::AnswerKeys> seen;
    // Mode 4 only draws, so the box is shown whole before seen is constructed; seen lasts until
    // the function returns.
    if (by == AnsweredBy::key_after_shown) {
        WXBUTTON(unit, image, row, 0, texts, static_cast<int>(texts.size()), 4, current, function, key);
        seen.emplace(sx_kit());
    }
    for (;;) {
        // Each pass runs one WXBUTTON loop. Any exit other than Enter (a letter also gives Enter)
        // or Escape counts as a bad key, and the buttons run again.
        WXBUTTON(unit, image, row, 0, texts, static_cast<int>(texts.size()), 0, current, function, key);
        if (function == fn::kEscape || function == fn::kEnter) break;
        SXBADKEY(key, function);
    }
    // Drawing returns to the screen before SXREDRAW puts the saved screen back.
    sx_kit().draw_on_screen();
    SXREDRAW(before);
    return function == fn::kEscape ? 0 : current;
}

}  // namespace zolm
