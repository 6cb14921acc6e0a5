/*
 * Runs the titles dialog of the plot editor, which edits a plot's title, axis labels and note and
 * whether the title stands at the top or the bottom, and provides the colour field that other
 * dialogs share. PXEDTITL copies the texts into working strings and the place into a button
 * number, then edits them field by field in window 111. It writes them back, with GGSTATE's Titloc
 * and possibly a frame size, only when a leaving key ends it. PXCOLOR shows a colour number in
 * window 111 and lets it be chosen from a list sized by px_colour_count.
 */
#include "plot/editor/dialogs/pxedtitl.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit/base/trim.h"
#include "plot/editor/dialogs/pxdialog.h"
#include "plot/editor/dialogs/pxstat.h"
#include "plot/editor/work/pxfunctions.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// The titles box over the bottom of the screen, and the title place's
// button box inside it.
constexpr int kTitleBox = 111, kPlaceBox = 112;
// Field numbers are 1-based positions in kTitleFields; field 2 is the button box, marked there by
// length 0.
constexpr int kTitleField = 1, kPlaceField = 2, kTitleFieldCount = 5;

struct TitleField {
    const char* label;
    int row, col, length;
    const char* help;
};
constexpr std::array<TitleField, kTitleFieldCount> kTitleFields{{
    {"Title :", 0, 8, 64, "TITLE"},
    {"Title Location:", 2, 16, 0, "TITLOC"},
    {"X-Axis:", 4, 8, 64, "XLABEL"},
    {"Y-Axis:", 6, 8, 24, "YLABEL"},
    {"Note  :", 8, 8, 64, "NOTE"},
}};

// Takes the first length characters, with length held to 0..N. A stored length of 70 for a
// 64-character text gives all 64 characters, and a negative length gives an empty string.
template <std::size_t N>
std::string first(const Text<N>& t, int length) {
    return std::string(t.data(), static_cast<std::size_t>(std::clamp<int>(length, 0, static_cast<int>(N))));
}

template <std::size_t N>
void store(Text<N>& t, std::int16_t& length, const std::string& text) {
    // The text is blanked before copying so that a shorter entry leaves no old tail. The length
    // counts the text without trailing blanks, capped at N, so "Plot 1  " stores 6.
    t.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), N), t.begin());
    length = static_cast<std::int16_t>(std::min(kit::trim_right(text).size(), N));
}

// Button 1 is Bottom and button 2 is Top. Place 1 matches a Titloc of -1, and any other Titloc
// counts as Top.
const std::array<std::string, 2> kPlaces{"Bottom", "Top"};

}  // namespace

void PXEDTITL(kit::ImageSpan screen, Text<64>& Title, std::int16_t& Ltitle, Text<64>& Xlabel, std::int16_t& Lxlab,
              Text<24>& Ylabel, std::int16_t& Lylab, Text<64>& Note, std::int16_t& Lnote, int& key) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    GGSTATE& g = ggstate();
    scr.save(screen);
    s.Ndialog = 1;
    const auto colour = static_cast<std::uint8_t>(s.attr(kMenu));
    scr.define_window(kTitleBox, 12, 2, 22, 77, colour, kit::kFrameSingle);
    scr.clear_window(kTitleBox);
    scr.define_window(kPlaceBox, 14, 19, 16, 39, colour, kit::kFrameSingle);
    for (const TitleField& f : kTitleFields) scr.write_at(kTitleBox, f.row, 0, f.label);

    std::array<std::string, kTitleFieldCount> text;
    int place = 1;
    // Loads the working texts and place from the arguments and GGSTATE and draws them. It runs at
    // the start and again on a reset, so a reset drops every edit made since the dialog opened.
    auto fill = [&] {
        text = {first(Title, Ltitle), "", first(Xlabel, Lxlab), first(Ylabel, Lylab), first(Note, Lnote)};
        place = g.Titloc == -1 ? 1 : 2;
        for (int i = 0; i < kTitleFieldCount; ++i) {
            const TitleField& f = kTitleFields[static_cast<std::size_t>(i)];
            // The place field has no text. Its buttons are drawn after the loop, through a saved
            // image of the screen.
            if (f.length == 0) continue;
            std::string shown = text[static_cast<std::size_t>(i)];
            shown.resize(static_cast<std::size_t>(f.length), ' ');
            WXBLDW(-kTitleBox, f.row, f.col, shown, WXFLIP(colour));
        }
        kit::ScreenImage img{};
        scr.save(img);
        scr.draw_into(img);
        int function = 0, k = 0;
        WXBUTTON(kPlaceBox, img, 0, 0, kPlaces, 2, 4, place, function, k);
        scr.draw_on_screen();
        PXSTAT2(42);
    };
    fill();

    int field = kTitleField;
    for (;;) {
        const TitleField& f = kTitleFields[static_cast<std::size_t>(field - 1)];
        int function = 0, code = 0;
        if (field == kPlaceField) {
            kit::ScreenImage img{};
            scr.save(img);
            scr.draw_into(img);
            WXBUTTON(kPlaceBox, img, 0, 0, kPlaces, 2, 5, place, function, code);
            scr.draw_on_screen();
        } else {
            std::string& t = text[static_cast<std::size_t>(field - 1)];
            std::string edited = t;
            int len = static_cast<int>(edited.size());
            WXINPUT(kTitleBox, f.row, f.col, f.length, WXFLIP(colour), edited, len, -1, function, code);
            // Only the first len characters that WXINPUT reports are kept. The field is then
            // redrawn, padded to its length.
            t = edited.substr(0, static_cast<std::size_t>(std::max(len, 0)));
            std::string shown = t;
            shown.resize(static_cast<std::size_t>(f.length), ' ');
            WXBLDW(-kTitleBox, f.row, f.col, shown, WXFLIP(colour));
        }
        const PxMove move = px_field_move(function);
        if (move != PxMove::none) {
            // Moves go through px_moved_field over all five fields, the place field included.
            field = px_moved_field(move, field, kTitleFieldCount);
            continue;
        }
        switch (function) {
            case fn::kContextHelp:
            case fn::kProgramHelp:
            case fn::kHelpMenu:
                px_dialog_help("EDTITLE", f.help);
                break;
            case pxfn::kResetFields:
                fill();
                break;
            case fn::kEscape:
                key = fn::kEscape;
                px_close_dialog(screen);
                return;
            default:
                if (px_leaves_dialog(function)) {
                    store(Title, Ltitle, text[0]);
                    store(Xlabel, Lxlab, text[2]);
                    store(Ylabel, Lylab, text[3]);
                    store(Note, Lnote, text[4]);
                    const std::int16_t titloc = place == 1 ? -1 : 1;
                    // The frame size is recomputed only when the place really changes and Sizeflag
                    // is 2. axsiz(1, 2) becomes hchar(1) to hchar(3) plus 3 Vspace, and with the
                    // title at the bottom also hchar(4) plus another Vspace. With heights 0.2,
                    // 0.2, 0.2 and 0.3 and a Vspace of 0.1, that gives 0.9 at the top and 1.3 at
                    // the bottom.
                    if (titloc != (g.Titloc == -1 ? -1 : 1) && g.Sizeflag == 2) {
                        g.axsiz(1, 2) = g.hchar(1) + g.hchar(2) + g.hchar(3) + 3 * g.Vspace;
                        if (titloc == -1) g.axsiz(1, 2) += g.hchar(4) + g.Vspace;
                    }
                    g.Titloc = titloc;
                    s.Qchanged = true;
                    key = function;
                    px_close_dialog(screen);
                    return;
                }
                // Other keys are reported, and the same field is edited again.
                SXBADKEY(code, function);
        }
    }
}

// Word 9 of the device description is the colour count.
int px_colour_count() { return ggkit().Geodev().GdWord(9); }

void PXCOLOR(std::int16_t& colour, int mode, int row, int column, int length, std::int32_t& attribute, int& key,
             bool number_only) {
    kit::Screen& scr = sx_kit();
    // At least 2 colours are assumed. The colour is capped at ncol - 1 but not raised, so a 0
    // stays 0.
    const int ncol = std::max(px_colour_count(), 2);
    colour = static_cast<std::int16_t>(std::min<int>(colour, ncol - 1));
    auto number = [](int n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d", n);
        return std::string(buf);
    };
    auto text = [&] { return number_only ? number(colour) : "> Color" + number(colour); };
    auto show = [&] {
        // On a 16-colour device the number is drawn in its own colour, and on any other device in
        // attribute 15.
        attribute = ncol == 16 ? colour : 15;
        WXBLDW(-kTitleBox, row, column, text(), attribute);
    };
    key = fn::kEnter;
    // Mode 4 only draws the field and returns Enter.
    if (mode == 4) return show();
    // The list holds at most 16 entries; on a device with more than 16 colours the 16th is
    // "Other", which asks for a typed number. With 256 colours the list offers 1 to 15 and Other,
    // and 200 may be typed; with 8 colours it offers 1 to 7.
    const int entries = std::min(ncol - 1, 16);
    std::vector<std::string> texts{" COLORS", "_"};
    for (int c = 1; c <= entries; ++c) texts.push_back(c == 16 && ncol > 16 ? "> Other" : "> Color" + number(c));
    // Each entry in its own colour (a negative menu colour): the colour
    // itself on a 16-colour device, else white.
    std::vector<int> hot(texts.size(), sxscreen().attr(kMenu));
    for (int c = 1; c <= entries; ++c) hot[static_cast<std::size_t>(c + 1)] = ncol == 16 ? c : 15;
    const std::vector<int> keys(texts.size(), -1), bar;
    const int n = static_cast<int>(texts.size());
    const std::string message = "Color number between 1 and" + number(ncol - 1) + " required.";
    kit::ScreenImage before{};
    scr.save(before);
    // The list of colours; true when one was chosen, false when the list
    // was left with Escape (the colour stays as it was).
    auto choose = [&] {
        for (;;) {
            // A colour's menu position is its number + 2, after the heading and separator, so a
            // colour of 0 still starts on Color 1. A list of 18 entries opens at row 3.
            int current = 2 + std::clamp<int>(colour, 1, entries), function = 0, code = 0;
            WXTMENU(texts, n, hot, keys, false, false, 22 - n - 1, column + 2, n, 1, -1, bar, 0, current, function,
                    code);
            SXREDRAW(before);
            if (function != fn::kEnter) return false;
            const int picked = current - 2;
            if (picked < 16 || ncol <= 16) {
                colour = static_cast<std::int16_t>(std::clamp(picked, 1, ncol - 1));
                return true;
            }
            std::string typed;
            int len = 0, f = 0, k = 0;
            // The number is typed where it stands in the field.
            WXINPUT(kTitleBox, row, column + (number_only ? 0 : 8), std::max(length, 1), WXFLIP(sxscreen().attr(kMenu)),
                    typed, len, 3, f, k);
            SXREDRAW(before);
            if (f == fn::kEscape) return false;
            const std::string t = typed.substr(0, static_cast<std::size_t>(std::max(len, 0)));
            const bool digits = !t.empty() && t.size() <= 3 && t.find_first_not_of("0123456789") == std::string::npos;
            const int v = digits ? std::stoi(t) : 0;
            if (v >= 1 && v <= ncol - 1) {
                colour = static_cast<std::int16_t>(v);
                return true;
            }
            // A non-numeric or out-of-range entry shows the message, and the list opens again.
            SXERR(message);
        }
    };
    // The field waits for a key, shown as the field being edited: Enter or
    // Space opens the list, and a colour chosen there leaves the field as
    // Enter does; Escape in the list goes back to the field. Every other
    // key leaves the field with its colour (Tab, the arrows and Escape as
    // in any field of the dialog).
    for (;;) {
        WXBLDW(-kTitleBox, row, column, text(), WXFLIP(sxscreen().attr(kMenu)));
        std::uint8_t ch = 0;
        int code = 0, f = 0;
        SXGETKEY(ch, code, f);
        if (f == fn::kEnter || (f == 0 && ch == ' ')) {
            if (!choose()) continue;
            key = fn::kEnter;
            break;
        }
        key = f;
        break;
    }
    // The field is redrawn in its own colour, and attribute is set, whichever key left it.
    show();
}

}  // namespace zolm
