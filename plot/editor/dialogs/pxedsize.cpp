/*
 * Edits a plot's text heights, pen colours, frame dimensions, font and expansion factor, either
 * for selected plots or as defaults. PXEDSIZE copies a GGSIZES record into per-field value and
 * unit arrays. SizesDialog::field shows or edits one field at a time: colours through PXCOLOR, the
 * font through PXFNTLST, sizes through PXCVTSIZ. Only a leaving key writes the arrays back into
 * the record. px_factory_sizes derives default sizes from the device's size and resolution into
 * the global ggsizes record, which the default key loads.
 */
#include "plot/editor/dialogs/pxedsize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit/base/trim.h"
#include "plot/editor/dialogs/pxcvtsiz.h"
#include "plot/editor/dialogs/pxdialog.h"
#include "plot/editor/dialogs/pxedtitl.h"
#include "plot/editor/dialogs/pxstat.h"
#include "plot/editor/work/pxfunctions.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// Fields 1-5 are text heights, 6-10 pen colours, 11-16 frame dimensions, 17 the font and 18 the
// expansion factor.
constexpr int kSizeBox = 111, kSizeFieldCount = 18, kFontField = 17, kFactorField = 18;

// A field's window row and column, its width, its help subkey, and the fields that Up and Down go
// to.
struct SizeField {
    int row, col, length;
    const char* help;
    int up, down;
};
constexpr std::array<SizeField, kSizeFieldCount> kSizeFields{{
    {5, 16, 7, "HEIGHT", 17, 6},
    {5, 25, 7, "HEIGHT", 17, 7},
    {5, 34, 7, "HEIGHT", 18, 8},
    {5, 43, 7, "HEIGHT", 18, 9},
    {5, 52, 7, "HEIGHT", 18, 10},
    {7, 18, 3, "COLOR", 1, 11},
    {7, 27, 3, "COLOR", 2, 11},
    {7, 36, 3, "COLOR", 3, 12},
    {7, 45, 3, "COLOR", 4, 13},
    {7, 54, 3, "COLOR", 5, 13},
    {13, 25, 7, "AXOFFSET", 7, 14},
    {13, 34, 7, "AXLENGTH", 8, 15},
    {13, 43, 7, "TKOFFSET", 9, 16},
    {15, 25, 7, "AXOFFSET", 11, 17},
    {15, 34, 7, "AXLENGTH", 12, 18},
    {15, 43, 7, "TKOFFSET", 13, 18},
    {18, 9, 15, "FONT", 14, 1},
    {18, 49, 5, "XFACTOR", 16, 5},
}};

struct Font {
    char code[3];
    const char* name;
};
// Fonts in menu order; PXFNTLST lists them as items 3-11.
constexpr std::array<Font, 9> kFonts{{{"BM", "Bitmap (Raster)"},
                                      {"SR", "Simplex Roman"},
                                      {"DR", "Duplex Roman"},
                                      {"TR", "Triplex Roman"},
                                      {"CR", "Complex Roman"},
                                      {"TI", "Triplex Italic"},
                                      {"CI", "Complex Italic"},
                                      {"SS", "Simplex Script"},
                                      {"CS", "Complex Script"}}};

// Finds the position of a font id's two-letter code in kFonts; an unknown id falls back to the
// first entry.
int font_index(std::int16_t id) {
    const Text<2> code = font_code(id);
    for (std::size_t i = 0; i < kFonts.size(); ++i)
        if (code[0] == kFonts[i].code[0] && code[1] == kFonts[i].code[1]) return static_cast<int>(i);
    return 0;
}

// Lengths that must be above 0: the text heights but the tick marks', and
// the axis offsets.
bool positive_only(int f) { return (f >= 2 && f <= 5) || f == 11 || f == 14; }

// Axsiz index of fields 11-16: (i, j) column by column.
std::size_t frame_index(int f) { return static_cast<std::size_t>(f - 11); }

// Holds the error message and the raw key of the last text edit across all field edits.
class SizesDialog {
public:
    // Shows (mode 4) or edits one field; the key function that ended it.
    int field(int f, float& value, std::int16_t& unit, int mode) {
        const SizeField& d = kSizeFields[static_cast<std::size_t>(f - 1)];
        const std::int32_t colour = sxscreen().attr(kMenu);
        // Pen codes are stored as floats. They are rounded to a colour number for PXCOLOR, and the
        // result is stored back.
        if (f >= 6 && f <= 10) {
            std::int16_t c = static_cast<std::int16_t>(std::lround(value));
            std::int32_t attribute = 0;
            int key = fn::kEnter;
            PXCOLOR(c, mode, d.row, d.col, d.length, attribute, key, true);
            value = c;
            return key;
        }
        // The font field keeps its font id in unit, not in value.
        if (f == kFontField) {
            int key = fn::kEnter;
            PXFNTLST(unit, mode, d.row, d.col, d.length, key);
            return key;
        }
        for (;;) {
            std::string text;
            int length = 0;
            bool ok = true;
            if (f == kFactorField) {
                char buf[16];
                // The factor is shown with three decimals: 0.8 becomes "0.800".
                std::snprintf(buf, sizeof buf, "%5.3f", static_cast<double>(value));
                text = buf;
                length = static_cast<int>(text.size());
            } else {
                // Mode 1 turns value in unit into text and its length.
                PXCVTSIZ(1, value, unit, text, length, ok);
                text.resize(static_cast<std::size_t>(length));
            }
            // Mode 4 only draws the field and reports Enter.
            if (mode == 4) {
                WXBLDW(-kSizeBox, d.row, d.col, text, colour);
                return fn::kEnter;
            }
            int function = 0, key = 0;
            std::string edited = text;
            int len = length;
            WXINPUT(kSizeBox, d.row, d.col, d.length, colour, edited, len, -1, function, key);
            key_ = key;
            // Escape, help and, outside the factor field, the default and reset keys put the old
            // text back and leave value untouched; the caller acts on the key.
            const bool keepOld = function == fn::kEscape || QISHELP(function) ||
                                 (f != kFactorField && (function == kSizesDefault || function == pxfn::kResetFields));
            if (keepOld) {
                WXBLDW(-kSizeBox, d.row, d.col, text, colour);
                return function;
            }
            std::string typed = edited.substr(0, static_cast<std::size_t>(std::max(len, 0)));
            // A field left as it was shown keeps its value: read back from
            // its rounded text it would move the plot's sizes a little each
            // time the dialog is passed through.
            if (kit::trim(typed) == kit::trim(text)) {
                // Redraws through mode 4 with the value unchanged.
                field(f, value, unit, 4);
                return function;
            }
            if (f == kFactorField) {
                const std::string t = std::string(kit::trim(typed));
                char* end = nullptr;
                const float v = t.empty() ? 0 : std::strtof(t.c_str(), &end);
                // The factor must parse completely, be finite and lie strictly between 0 and 10.
                // On a refused entry the loop re-formats the text from the old value, so the
                // refused text is not offered again.
                if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(v) || v <= 0 || v >= 10) {
                    SXERR("Positive Number less than 10 required.");
                    continue;
                }
                value = v;
            } else {
                float v = value;
                std::int16_t u = unit;
                // Mode 2 reads the number and unit into copies, so a refused entry leaves value
                // and unit as they were.
                PXCVTSIZ(2, v, u, typed, len, ok);
                if (ok && positive_only(f) && v <= 0) {
                    // Index 15 of the message is the "=" of ">=". A blank makes it read "> 0.0"
                    // for fields that must be above 0, and "=" puts ">=" back for the others.
                    sizes_message_[15] = ' ';
                    ok = false;
                } else if (ok && v < 0) {
                    sizes_message_[15] = '=';
                    ok = false;
                }
                // A failed conversion shows the message with whichever limit it last held.
                if (!ok) {
                    SXERR(sizes_message_);
                    continue;
                }
                value = v;
                unit = u;
            }
            // Redrawn from the stored value, so the field shows the converted form rather than the
            // typed one.
            field(f, value, unit, 4);
            return function;
        }
    }

    int key() const { return key_; }

private:
    // Its 16th character tells which limit was broken last.
    int key_ = 0;
    std::string sizes_message_ = "Sizes must be >=0.0 with units of IN, CM, or PT";
};

}  // namespace

// Every text height starts as a 43rd of the device's Y size (GGsize[1]). X-direction frame values
// are scaled by GGres[1]/GGres[0], or by 1 when GGres[0] is not positive. With a Y size of 8.6:
// heights 0.2, tick marks 0.1, Vspace 0.1, Y tick offset 0.2, Y axis offset 0.1+0.2+0.2+0.3 = 0.8,
// and Y axis length 8.514-0.4-0.8-0.2-0.1-0.3 = 6.714.
void px_factory_sizes() {
    GGSTATE& g = ggstate();
    GGSIZES& s = ggsizes();
    s.Xfactor = 0.8f;
    const int pens = std::max(px_colour_count(), 1);
    for (int i = 1; i <= 5; ++i) {
        s.hchar(i) = g.GGsize[1] / 43;
        // Every pen starts at the highest colour number available, at most 14; a colour count
        // below 1 still gives pen 0.
        s.pencode(i) = static_cast<std::int16_t>(std::min(pens - 1, 14));
        s.Hunits[static_cast<std::size_t>(i - 1)] = 0;
    }
    s.hchar(1) *= 0.5f;
    s.Vspace = 0.5f * s.hchar(4);
    s.axsiz(3, 2) = s.hchar(5);
    s.axsiz(1, 2) = s.hchar(1) + s.hchar(2) + s.hchar(3) + 3 * s.Vspace;
    s.axsiz(2, 2) = 0.99f * g.GGsize[1] - 2 * s.axsiz(3, 2) - s.axsiz(1, 2) - s.hchar(4) - s.hchar(1) - 3 * s.Vspace;
    const float r = g.GGres[0] > 0 ? g.GGres[1] / g.GGres[0] : 1;
    s.axsiz(3, 1) = s.axsiz(3, 2) * r;
    s.axsiz(1, 1) = (7 * s.hchar(2) + s.hchar(1)) * r;
    s.axsiz(2, 1) = 0.99f * g.GGsize[0] - 2 * s.axsiz(3, 1) - s.axsiz(1, 1) - s.hchar(1) * r;
    s.AXunits.fill(0);
    // PXEDSIZE also sets Sizeflag 2 on its record when the default key loads these sizes.
    s.Sizeflag = 2;
}

// In mode 4 only the font name is drawn. Otherwise a menu of all fonts opens at the current font,
// the screen is put back afterwards, and Enter on a font item changes FontID. Any other key leaves
// FontID as it was and is returned in key.
void PXFNTLST(std::int16_t& FontID, int mode, int row, int column, int length, int& key) {
    kit::Screen& scr = sx_kit();
    sxscreen().Ndialog = 1;
    int at = font_index(FontID);
    key = fn::kEnter;
    if (mode != 4) {
        std::vector<std::string> texts{" FONTS", "_"};
        for (const Font& f : kFonts) texts.push_back(std::string("> ") + f.name);
        const int n = static_cast<int>(texts.size());
        const std::vector<int> hot(texts.size(), 0), keys(texts.size(), -1), bar;
        kit::ScreenImage before{};
        scr.save(before);
        // Menu items count from 1, and the fonts start at item 3, after the two heading items.
        int current = at + 3, function = 0, code = 0;
        // The top row 22-n-1 is row 10 for the 11 items and is never below 0.
        WXTMENU(texts, n, hot, keys, false, false, std::max(0, 22 - n - 1), column, n, 1, sxscreen().attr(kMenu), bar,
                0, current, function, code);
        SXREDRAW(before);
        key = function;
        if (function == fn::kEnter && current >= 3 && current <= n) {
            at = current - 3;
            const Font& f = kFonts[static_cast<std::size_t>(at)];
            FontID = font_id({f.code[0], f.code[1]});
        }
    }
    // The field is blanked two characters wider than its length; the name, padded to 15, is then
    // written one column in.
    WXBLDW(-kSizeBox, row, column, std::string(static_cast<std::size_t>(std::max(length + 2, 0)), ' '),
           sxscreen().attr(kMenu));
    std::string name = kFonts[static_cast<std::size_t>(at)].name;
    name.resize(15, ' ');
    WXBLDW(-kSizeBox, row, column + 1, name, sxscreen().attr(kMenu));
}

void PXEDSIZE(kit::ImageSpan screen, GGSIZES& record, int code, int& key) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    GGSTATE& g = ggstate();
    scr.save(screen);
    const auto colour = static_cast<std::uint8_t>(s.attr(kMenu));
    scr.define_window(kSizeBox, 2, 4, 22, 65, colour, kit::kFrameSingle);
    scr.clear_window(kSizeBox);
    const std::int32_t second = s.attr(kMark);
    // The heading tells whether the record holds one plot's sizes or the defaults.
    WXBLDW(kSizeBox, 0, 16, code == kSizesOfPlot ? "Values for Selected Plot(s)" : "Default Values for All Plots",
           second);
    scr.write_at(kSizeBox, 1, 2, "Sizes & Colors:");
    const std::array<std::pair<const char*, const char*>, 5> heads{
        {{"Tick", "Marks"}, {"Tick", "Labels"}, {"Axis", "Labels"}, {"Plot", "Title"}, {"Lines/", "Symbols"}}};
    for (std::size_t i = 0; i < heads.size(); ++i) {
        scr.write_at(kSizeBox, 2, 16 + 9 * static_cast<int>(i), heads[i].first);
        scr.write_at(kSizeBox, 3, 16 + 9 * static_cast<int>(i), heads[i].second);
    }
    scr.write_at(kSizeBox, 5, 2, "Height      :");
    scr.write_at(kSizeBox, 7, 2, "Color Number:");
    scr.write_at(kSizeBox, 8, 0, std::string(60, '\xC4'));
    scr.write_at(kSizeBox, 9, 2, "Plot Frame Dimensions:");
    const std::array<std::pair<const char*, const char*>, 4> frameHeads{
        {{"Device", "Size"}, {"Axis", "Offset"}, {"Axis", "Length"}, {"Tick", "Offset"}}};
    for (std::size_t i = 0; i < frameHeads.size(); ++i) {
        scr.write_at(kSizeBox, 10, 14 + 9 * static_cast<int>(i), frameHeads[i].first);
        scr.write_at(kSizeBox, 11, 14 + 9 * static_cast<int>(i), frameHeads[i].second);
    }
    scr.write_at(kSizeBox, 17, 0, std::string(60, '\xC4'));
    scr.write_at(kSizeBox, 18, 2, "Font:");
    scr.write_at(kSizeBox, 18, 30, "Expansion Factor:");

    // value holds each field's height, pen code, frame dimension or factor; unit holds the size
    // unit or, for field 17, the font id.
    std::array<float, kSizeFieldCount> value{};
    std::array<std::int16_t, kSizeFieldCount> unit{};
    // The frame dimensions the fields were last filled with: a dimension
    // typed different from them makes the frame the user's (Sizeflag 1).
    std::array<float, 6> filled{};
    // Loads the working arrays from r and remembers its frame dimensions in filled.
    auto fill_from = [&](const GGSIZES& r, std::int16_t font) {
        filled = r.Axsiz;
        for (int i = 0; i < 5; ++i) {
            value[static_cast<std::size_t>(i)] = r.Hchar[static_cast<std::size_t>(i)];
            unit[static_cast<std::size_t>(i)] = r.Hunits[static_cast<std::size_t>(i)];
            value[static_cast<std::size_t>(5 + i)] = r.Pencode[static_cast<std::size_t>(i)];
        }
        for (int f = 11; f <= 16; ++f) {
            value[static_cast<std::size_t>(f - 1)] = r.Axsiz[frame_index(f)];
            unit[static_cast<std::size_t>(f - 1)] = r.AXunits[frame_index(f)];
        }
        unit[kFontField - 1] = font;
        value[kFactorField - 1] = r.Xfactor;
    };
    SizesDialog d;
    auto show_all = [&] {
        // The device's size in the unit of each row's axis offset.
        for (int k = 0; k < 2; ++k) {
            // Row 13 shows the X size and row 15 the Y size, each in the unit of its row's axis
            // offset field (11 or 14) and cut to 7 characters.
            float size = g.GGsize[static_cast<std::size_t>(k)];
            std::int16_t u = unit[static_cast<std::size_t>(10 + 3 * k)];
            std::string text;
            int length = 0;
            bool ok = true;
            PXCVTSIZ(1, size, u, text, length, ok);
            scr.write_at(kSizeBox, 13 + 2 * k, 6,
                         std::string(k == 0 ? "X" : "Y") + "-axis  " + text.substr(0, 7) + " :");
        }
        for (int f = 1; f <= kSizeFieldCount; ++f)
            d.field(f, value[static_cast<std::size_t>(f - 1)], unit[static_cast<std::size_t>(f - 1)], 4);
        PXSTAT2(code);
    };
    fill_from(record, record.FontID);
    show_all();
    int field = 1;
    for (;;) {
        const SizeField& sf = kSizeFields[static_cast<std::size_t>(field - 1)];
        // A marker is drawn just left of the field being edited and erased when the edit ends.
        WXBLDW(kSizeBox, sf.row, sf.col - 1, "\x10", s.attr(kText) + 128);
        const int f =
            d.field(field, value[static_cast<std::size_t>(field - 1)], unit[static_cast<std::size_t>(field - 1)], 2);
        WXBLDW(-kSizeBox, sf.row, sf.col - 1, " ", s.attr(kMenu));
        const PxMove move = px_field_move(f);
        if (move != PxMove::none) {
            // Up and Down follow the field's table entries; the other moves go by field number.
            field = px_moved_field(move, field, kSizeFieldCount, sf.up, sf.down);
            continue;
        }
        switch (f) {
            case fn::kContextHelp:
            case fn::kProgramHelp:
            case fn::kHelpMenu:
                px_dialog_help("EDSIZE", sf.help);
                break;
            case pxfn::kResetFields:
                // The record is not changed before a leaving key, so refilling from it drops every
                // edit made since the dialog opened.
                fill_from(record, record.FontID);
                show_all();
                field = 1;
                break;
            case kSizesDefault: {
                // With code kSizesDefault the factory sizes are recomputed into ggsizes first.
                // Either way the fields are loaded from ggsizes, with the font taken from
                // ggnames().Fonts[2].
                if (code == kSizesDefault) px_factory_sizes();
                fill_from(ggsizes(), font_id(ggnames().Fonts[2]));
                // Sizeflag 2 is written to the record at once, before any leaving key. filled now
                // holds the defaults, so only frame dimensions later typed differently set it to
                // 1.
                record.Sizeflag = 2;
                show_all();
                field = 1;
                break;
            }
            case fn::kEscape:
                // Nothing from value or unit is written into the record.
                key = fn::kEscape;
                px_close_dialog(screen);
                return;
            default:
                if (px_leaves_dialog(f)) {
                    // The line space follows the label and title heights
                    // when one of them changed; kept otherwise, so that a
                    // plot accepted as it came draws as before.
                    const bool spacing = record.hchar(3) != value[2] || record.hchar(4) != value[3];
                    for (std::size_t i = 0; i < 5; ++i) {
                        record.Hchar[i] = value[i];
                        record.Hunits[i] = unit[i];
                        // Pen codes are rounded from their float fields.
                        record.Pencode[i] = static_cast<std::int16_t>(std::lround(value[5 + i]));
                    }
                    for (int fr = 11; fr <= 16; ++fr) {
                        const std::size_t k = frame_index(fr);
                        // Any frame dimension that differs from what was filled in sets Sizeflag
                        // to 1.
                        if (filled[k] != value[static_cast<std::size_t>(fr - 1)]) record.Sizeflag = 1;
                        record.Axsiz[k] = value[static_cast<std::size_t>(fr - 1)];
                        record.AXunits[k] = unit[static_cast<std::size_t>(fr - 1)];
                    }
                    record.FontID = unit[kFontField - 1];
                    record.Xfactor = value[kFactorField - 1];
                    // Heights of 0.3 and 0.24 give a line space of 0.1.
                    if (spacing) record.Vspace = std::max(record.hchar(3), record.hchar(4)) / 3;
                    key = f;
                    px_close_dialog(screen);
                    return;
                }
                // Reports the raw key of the last text edit; colour and font edits don't update
                // it.
                SXBADKEY(d.key(), f);
        }
    }
}

}  // namespace zolm
