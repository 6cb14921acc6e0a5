/*
 * Runs the axis dialog over the text screen. AxisDialog draws the fixed frame once. Its variable()
 * then redraws the values, tick labels and notes from Axis and TICLAB, and records which fields
 * are shown and the text each one starts from. PXEDAXIS edits one field at a time and passes a
 * changed entry to PXAXI2, which checks it and writes it into Axis or TICLAB. For a range field,
 * PXAXI2 also has GGTICK recompute the axis column and its labels, and the dialog then calls
 * variable() again. Moves skip hidden label fields, and Escape puts back the copies of both arrays
 * taken on entry.
 */
#include "plot/editor/dialogs/pxedaxis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "flib/runtime/base/numconv.h"
#include "platform/kit/base/trim.h"
#include "plot/editor/dialogs/pxdialog.h"
#include "plot/editor/dialogs/pxstat.h"
#include "plot/editor/work/pxfunctions.h"
#include "plot/graphics/ggscale.h"
#include "plot/graphics/pltset.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// The dialog window: screen rows 4-22, columns 2-77.
constexpr int kAxisBox = 111;
// Each axis has 19 fields: start, end and step of the tick range, then 16 tick labels. Fields 1-19
// belong to X and 20-38 to Y.
constexpr int kFields = 38, kPerAxis = 19;

// Axis is column-major with 15 rows per axis: row r of axis k is element r-1+15(k-1), so row 3 of
// the Y axis is element 17.
float& axis(std::array<float, 30>& a, int row, int k) { return a[static_cast<std::size_t>(row - 1 + 15 * (k - 1))]; }
float axis(const std::array<float, 30>& a, int row, int k) {
    return a[static_cast<std::size_t>(row - 1 + 15 * (k - 1))];
}
// TICLAB holds 16 labels per axis in the same way: label n of axis k is element n-1+16(k-1).
Text<8>& label(std::array<Text<8>, 32>& t, int n, int k) { return t[static_cast<std::size_t>(n - 1 + 16 * (k - 1))]; }

// Up and Down successors of fields 1..38.
constexpr std::array<int, kFields> kUp{33, 35, 37, 1,  1,  1,  1,  2,  2,  3,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                       14, 16, 18, 20, 20, 20, 20, 21, 21, 22, 22, 23, 24, 25, 26, 27, 28, 29, 30};
constexpr std::array<int, kFields> kDown{4,  8,  10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 20, 20, 21, 21, 22, 22,
                                         23, 27, 29, 31, 32, 33, 34, 35, 36, 37, 38, 1,  1,  1,  1,  2,  2,  3,  3};

struct Place {
    int row, col;
};
// Range fields sit on row 3 of their axis's block (the X block starts at row 0, the Y block at row
// 9), at columns 24, 36 and 57. Labels 1-8 go on the block's row 5 and labels 9-16 on row 7, nine
// columns apart from column 3. Field 27 (Y, label 5): j=8, n=4, so row 14, column 39.
Place place(int field) {
    const int k = (field - 1) / kPerAxis + 1, j = field - kPerAxis * (k - 1), base = k == 1 ? 0 : 9;
    if (j <= 3) return {base + 3, std::array<int, 3>{24, 36, 57}[static_cast<std::size_t>(j - 1)]};
    const int n = j - 4;
    return {base + (n < 8 ? 5 : 7), 3 + 9 * (n % 8)};
}

// The whole blank-filled buffer is returned, so every value is exactly 7 characters wide.
std::string seven(float v) {
    std::array<char, 7> buf;
    buf.fill(' ');
    FTOA(buf, v, 1, 7);
    return std::string(buf.begin(), buf.end());
}

// Axis rows hold counts and an exponent as floats. Clamping to ±999 before the cast keeps the
// conversion defined, and NaN or infinity read as 0.
int whole(float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -999.0f, 999.0f)) : 0; }

bool read_value(const std::string& text, float& v) {
    const std::string t = std::string(kit::trim(text));
    // Any of these letters could let strtof accept an infinity, a NaN or a hexadecimal form, so
    // text holding one is refused before parsing.
    if (t.empty() || t.find_first_of("nNiIxXpP") != std::string::npos) return false;
    char* end = nullptr;
    v = std::strtof(t.c_str(), &end);
    // Characters left over after the number, or an overflow to infinity, make the entry invalid.
    return end == t.c_str() + t.size() && std::isfinite(v);
}

// Draws the dialog and edits the caller's Axis and TICLAB in place, keeping per field whether it
// is shown and the text it was last filled with.
class AxisDialog {
public:
    AxisDialog(std::array<float, 30>& a, std::array<Text<8>, 32>& t) : a_(a), t_(t), scr_(sx_kit()) {}

    // The label lengths are clamped to the sizes of their buffers before the headings are built.
    void frame(const Text<64>& xl, int lx, const Text<24>& yl, int ly) {
        const auto& s = sxscreen();
        scr_.define_window(kAxisBox, 4, 2, 22, 77, static_cast<std::uint8_t>(s.attr(kMenu)), kit::kFrameSingle);
        scr_.clear_window(kAxisBox);
        scr_.write_at(kAxisBox, 0, 0,
                      "X-Axis: " + std::string(xl.data(), static_cast<std::size_t>(std::clamp(lx, 0, 64))));
        scr_.write_at(kAxisBox, 9, 0,
                      "Y-Axis: " + std::string(yl.data(), static_cast<std::size_t>(std::clamp(ly, 0, 24))));
        // Separates the X block (rows 0-7) from the Y block (rows 9-16).
        scr_.write_at(kAxisBox, 8, 0, std::string(75, '\xC4'));
        for (int k = 1; k <= 2; ++k) {
            const int base = k == 1 ? 0 : 9;
            scr_.write_at(kAxisBox, base + 2, 0, " Data Range      : ");
            // The data range comes from Axis rows 5 and 6 and is only shown, never edited.
            scr_.write_at(kAxisBox, base + 2, 24, seven(axis(a_, 5, k)));
            scr_.write_at(kAxisBox, base + 2, 32, "to");
            scr_.write_at(kAxisBox, base + 2, 36, seven(axis(a_, 6, k)));
            // "to" and "in steps of" clear of the fields at columns 24, 36 and 57.
            scr_.write_at(kAxisBox, base + 3, 0, " Tick Mark Range  :");
            scr_.write_at(kAxisBox, base + 3, 32, "to");
            scr_.write_at(kAxisBox, base + 3, 45, "in steps of");
        }
    }
    // The lines and fields that follow the axis values.
    void variable() {
        const std::int32_t fieldColour = sxscreen().attr(kFlip);
        for (int k = 1; k <= 2; ++k) {
            const int base = k == 1 ? 0 : 9;
            std::string scale(20, ' ');
            // A nonzero row 4 marks a log axis; otherwise a nonzero row 10 is shown as the tick
            // scale exponent. Padding to 20 wipes a longer note left by an earlier call.
            if (axis(a_, 4, k) > 0) {
                scale = "(Log Scale)" + std::string(9, ' ');
            } else if (whole(axis(a_, 10, k)) != 0) {
                scale = "Tick Scale: [x10^" + std::to_string(whole(axis(a_, 10, k))) + "]";
                scale.resize(20, ' ');
            }
            scr_.write_at(kAxisBox, base + 1, 0, scale);
            // Row 9 is the number of tick labels in use; only that many label fields are shown and
            // reachable.
            const int nlab = whole(axis(a_, 9, k));
            std::string line = std::to_string(nlab) + " Tick Mark Labels";
            const int every = px_label_every(a_, k);
            if (every > 1) {
                // The suffix follows the last digit: every 2 gives "(at every 2-nd tick mark)",
                // every 4 gives "-th".
                const int last = every % 10;
                const char* suffix = last == 1   ? "-st tick mark)"
                                     : last == 2 ? "-nd tick mark)"
                                     : last == 3 ? "-rd tick mark)"
                                                 : "-th tick mark)";
                line += " (at every " + std::to_string(every) + suffix;
            }
            // Padding to 70 clears the rest of an earlier, longer line.
            line.resize(70, ' ');
            scr_.write_at(kAxisBox, base + 4, 2, line);
            // Every call refills text_ and length_ from the arrays, replacing any text stored by
            // keep().
            for (int j = 1; j <= kPerAxis; ++j) {
                const int f = j + kPerAxis * (k - 1);
                std::string text;
                bool shown = true;
                if (j <= 3) {
                    text = seven(axis(a_, j, k));
                } else if (j - 3 <= nlab) {
                    const auto& l = label(t_, j - 3, k);
                    text.assign(l.begin(), l.end());
                } else {
                    shown = false;
                }
                // A length of 0 marks a hidden field, which seek and step pass over.
                const auto i = static_cast<std::size_t>(f - 1);
                length_[i] = shown ? 8 : 0;
                text_[i] = text;
                const Place p = place(f);
                if (shown) {
                    text.resize(8, ' ');
                    WXBLDW(-kAxisBox, p.row, p.col, text, fieldColour);
                } else {
                    // A hidden label is blanked so that a label shown before the count dropped
                    // leaves nothing behind.
                    scr_.write_at(kAxisBox, p.row, p.col, std::string(8, ' '));
                }
            }
        }
        PXSTAT2(41);
    }
    bool visible(int f) const { return length_[static_cast<std::size_t>(f - 1)] > 0; }
    // The next visible field from f on in direction by (1 or -1), f included.
    int seek(int f, int by) const {
        // Scans each of the 38 fields at most once, wrapping at both ends. Fields 1-3 and 20-22
        // are shown after any variable() call, so the fallback 1 is reached only before the first
        // one.
        for (int n = 0; n < kFields; ++n) {
            if (visible(f)) return f;
            f += by;
            if (f > kFields) f = 1;
            if (f < 1) f = kFields;
        }
        return 1;
    }
    // Moves one field before searching, so the current field comes back only when no other field
    // is shown.
    int step(int f, int by) const {
        f += by;
        if (f > kFields) f = 1;
        if (f < 1) f = kFields;
        return seek(f, by);
    }
    // Edits field f; the key function that ended the edit.
    int edit(int f, std::string& typed) {
        const auto i = static_cast<std::size_t>(f - 1);
        const Place p = place(f);
        // Editing starts from the stored text, not from the screen, so text from a refused entry
        // is not offered again.
        std::string text = text_[i];
        text.resize(8, ' ');
        int len = static_cast<int>(kit::trim_right(text).size());
        int function = 0, key = 0;
        WXINPUT(kAxisBox, p.row, p.col, 8, sxscreen().attr(kMenu) + 128, text, len, -1, function, key);
        key_ = key;
        // Only the first len characters are the entry; the rest of the buffer is padding.
        typed = text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
        std::string shown = typed;
        shown.resize(8, ' ');
        // The entry stays shown in the field colour whether or not it is later accepted.
        WXBLDW(-kAxisBox, p.row, p.col, shown, sxscreen().attr(kFlip));
        return function;
    }
    bool changed(int f, const std::string& typed) const {
        // Both sides are trimmed, so adding or removing blanks alone is not a change.
        return kit::trim(typed) != kit::trim(text_[static_cast<std::size_t>(f - 1)]);
    }
    void keep(int f, const std::string& typed) { text_[static_cast<std::size_t>(f - 1)] = typed; }
    int key() const { return key_; }

private:
    std::array<float, 30>& a_;
    std::array<Text<8>, 32>& t_;
    kit::Screen& scr_;
    std::array<int, kFields> length_{};
    std::array<std::string, kFields> text_{};
    int key_ = 0;
};

}  // namespace

// The tick count is (end-start)/step+1, plus 0.005 so that a quotient just under a whole number
// still counts it. The count is then divided by 16, rounding up. Range 0-100 in steps of 2: 51
// ticks, (51+15)/16 = 4, a label at every 4th tick. A step against the range's direction gives a
// negative count and a result of 0 or less.
int px_label_every(const std::array<float, 30>& Axis, int k) {
    const float step = axis(Axis, 3, k);
    if (step == 0 || !std::isfinite(step)) return 0;
    const double ticks = (static_cast<double>(axis(Axis, 2, k)) - axis(Axis, 1, k)) / step + 1.005;
    if (!std::isfinite(ticks)) return 0;
    // The clamp keeps the cast to int defined for huge counts.
    const int t = static_cast<int>(std::clamp(ticks, -1e6, 1e6));
    return (t + 15) / 16;
}

void PXAXI2(const std::string& text, std::array<float, 30>& Axis, std::array<Text<8>, 32>& TICLAB, int j, int k,
            bool& error, bool& redraw) {
    error = false;
    redraw = false;
    k = std::clamp(k, 1, 2);
    // A label takes the text cut to 8 characters and blank-padded; a j above 19 still lands on
    // label 16.
    if (j > 3) {
        Text<8>& l = label(TICLAB, std::min(j - 3, 16), k);
        l.fill(' ');
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 8), l.begin());
        // Typing a label clears the tick scale exponent in row 10, and redraw lets the caller
        // remove its note.
        if (axis(Axis, 10, k) != 0) {
            axis(Axis, 10, k) = 0;
            redraw = true;
        }
        return;
    }
    auto refuse = [&error](const char* message) {
        SXERR(message);
        error = true;
    };
    const bool log = axis(Axis, 4, k) != 0;
    float v = 0;
    if (!read_value(text, v)) return refuse("Invalid Number");
    // An unchanged value returns with neither error nor redraw, but only once it has passed the
    // number check.
    if (v == axis(Axis, j, k)) return;
    // On a log axis, every range value must be a whole number.
    if (log && v != std::trunc(v)) return refuse("Log Scale requires integral value");
    if (j <= 2) {
        // 3-j is the other end of the range: start (1) pairs with end (2).
        if (v == axis(Axis, 3 - j, k)) return refuse("Tick mark range cannot be zero");
        axis(Axis, j, k) = v;
        const float range = axis(Axis, 2, k) - axis(Axis, 1, k);
        // Changing an end resets the step. On a log axis it becomes ±1 by the range's direction;
        // otherwise it is the range over 8 for X and over 4 for Y, so X from 0 to 10 gets a step
        // of 1.25.
        axis(Axis, 3, k) = log ? (range > 0 ? 1.0f : -1.0f) : range / (k == 1 ? 8.0f : 4.0f);
    } else {
        if (log && std::fabs(v) != 1) return refuse("Log Scale requires step of +1 or -1");
        // A zero step, or one pointing away from the end, makes the product 0 or negative and is
        // refused.
        if ((axis(Axis, 2, k) - axis(Axis, 1, k)) * v <= 0)
            return refuse("Sign of Step does not agree with range limits");
        axis(Axis, 3, k) = v;
    }
    // GGTICK works on copies of this axis's 15 values and 16 labels as strings. The results are
    // written back, with labels cut to 8 characters.
    AxisColumn column;
    std::copy_n(Axis.begin() + 15 * (k - 1), 15, column.begin());
    TickLabels labels;
    for (int n = 1; n <= 16; ++n) {
        const auto& l = label(TICLAB, n, k);
        labels[static_cast<std::size_t>(n - 1)].assign(l.begin(), l.end());
    }
    GGTICK(column, labels);
    std::copy(column.begin(), column.end(), Axis.begin() + 15 * (k - 1));
    for (int n = 1; n <= 16; ++n) {
        Text<8>& l = label(TICLAB, n, k);
        l.fill(' ');
        const std::string& s = labels[static_cast<std::size_t>(n - 1)];
        std::copy_n(s.begin(), std::min<std::size_t>(s.size(), 8), l.begin());
    }
    redraw = true;
}

void PXEDAXIS(kit::ImageSpan screen, std::array<float, 30>& Axis, std::array<Text<8>, 32>& TICLAB,
              const Text<64>& Xlabel, int Lxlab, const Text<24>& Ylabel, int Lylab, int& key) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    scr.save(screen);
    s.Ndialog = 1;
    // These copies, taken before any edit, are what Escape restores.
    const auto savedAxis = Axis;
    const auto savedLabels = TICLAB;
    AxisDialog d(Axis, TICLAB);
    d.frame(Xlabel, Lxlab, Ylabel, Lylab);
    d.variable();
    int field = 1;
    for (;;) {
        std::string typed;
        const int f = d.edit(field, typed);
        // Escape and help keys drop what was typed; only a changed entry is checked and applied.
        if (f != fn::kEscape && !QISHELP(f) && d.changed(field, typed)) {
            const int k = (field - 1) / kPerAxis + 1, j = field - kPerAxis * (k - 1);
            bool error = false, redraw = false;
            PXAXI2(typed, Axis, TICLAB, j, k, error, redraw);
            // A refused entry keeps the same field and edits it again from its last accepted text.
            if (error) continue;
            d.keep(field, typed);
            // After an entry that changed other values, every field is redrawn from the arrays.
            if (redraw) d.variable();
        }
        PxMove move = px_field_move(f);
        // Here Home and End go to the field above and below instead of the first and last.
        if (f == fn::kHome) move = PxMove::up;
        if (f == fn::kEnd) move = PxMove::down;
        if (move == PxMove::next) field = d.step(field, 1);
        if (move == PxMove::previous) field = d.step(field, -1);
        // The Up target is searched backward and the Down target forward, so a hidden label target
        // gives way to the nearest shown field in the direction of travel.
        if (move == PxMove::up) field = d.seek(kUp[static_cast<std::size_t>(field - 1)], -1);
        if (move == PxMove::down) field = d.seek(kDown[static_cast<std::size_t>(field - 1)], 1);
        if (move == PxMove::first) field = d.seek(1, 1);
        if (move == PxMove::last) field = d.seek(kFields, -1);
        if (move != PxMove::none) continue;
        switch (f) {
            case fn::kContextHelp:
            case fn::kProgramHelp:
            case fn::kHelpMenu: {
                const int k = (field - 1) / kPerAxis + 1, j = field - kPerAxis * (k - 1);
                // The help subkey depends on whether the current field is a range field or a label
                // field.
                px_dialog_help("EDAXIS", j <= 3 ? "RANGE" : "TICLABEL");
                break;
            }
            case pxfn::kResetFields:
                // PLTSET is applied to both arrays and the fields are redrawn; the field number
                // stays as it was.
                PLTSET(Axis, TICLAB);
                d.variable();
                break;
            case fn::kEscape:
                Axis = savedAxis;
                TICLAB = savedLabels;
                key = fn::kEscape;
                px_close_dialog(screen);
                return;
            default:
                if (px_leaves_dialog(f)) {
                    // Any leaving key marks the plot changed, even if no field was edited.
                    s.Qchanged = true;
                    key = f;
                    px_close_dialog(screen);
                    return;
                }
                // Any other key is reported together with the raw key of the last edit.
                SXBADKEY(d.key(), f);
        }
    }
}

}  // namespace zolm
