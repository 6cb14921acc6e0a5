/*
 * Runs the raw-data form: three text fields (variable count, case count, format) in a window of
 * its own near the bottom of the screen, edited one at a time with WXINPUT until the form is
 * accepted or left. The counts typed last are kept in PTRAWKEEP and offered again at the next
 * opening. Each accepted form is checked by check_raw_form. A message sends the user back to the
 * form; otherwise GETRAW is called with the checked format, variable count and case count. Ndialog
 * is set while the form is open and cleared on both ways out.
 */
#include "plot/program/menus/pxraw.h"

#include <array>
#include <string>

#include "platform/kit/base/trim.h"
#include "plot/program/menus/pthelp.h"
#include "plot/program/sources/ptraw.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptsource.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxform.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// Rows and columns are relative to the window. label_col places the label, col and width place the
// input field, and help is the subtopic the help viewer gets for that field.
struct FormField {
    int row, label_col, col, width;
    const char* label;
    const char* help;
};
// Indices 0..2 match text[] and the argument order of check_raw_form. Field 2 is the format, the
// only field where Enter accepts the form.
constexpr std::array<FormField, 3> kFields{{
    {2, 0, 16, 6, "# of Variables:", "VARIABLE"},
    {2, 40, 56, 6, "# of Cases:    ", "CASE"},
    {6, 0, 9, 64, "Format:        ", "FORMAT"},
}};

}  // namespace

void PXRAW(std::string& format, std::int16_t& format_length, int& function, bool& ok) {
    SXSCREEN& s = sxscreen();
    kit::Screen& scr = sx_kit();
    s.Ndialog = 1;
    format.assign(64, ' ');
    kit::ScreenImage before{};
    scr.save(before);
    // The window spans eleven rows and ends one row above Maxrow; with Maxrow 24 that is rows 13
    // to 23.
    const int bottom = s.Maxrow - 1, top = s.Maxrow - 11;
    scr.define_window(kRawFormWindow, top, 2, bottom, 77, 0x6F, kit::kFrameSingle);

    PTRAWKEEP& keep = ptrawkeep();
    // The format always starts empty and the counts start from the kept values. Reset returns to
    // these starting texts, not to blanks.
    std::array<std::string, 3> start{trimmed(keep.Vars), trimmed(keep.Cases), std::string()};
    std::array<std::string, 3> text = start;
    auto draw = [&] {
        scr.clear_window(kRawFormWindow);
        scr.write_at(kRawFormWindow, 0, 0, "Enter Raw Data File Information");
        scr.write_at(kRawFormWindow, 5, 0,
                     "Enter * for Free Format or specify Standard FORTRAN format in parentheses.");
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            const FormField& f = kFields[i];
            scr.write_at(kRawFormWindow, f.row, f.label_col, f.label);
            scr.write_at(kRawFormWindow, f.row, f.col, text[i]);
        }
    };
    draw();

    int field = 0, key = 0;
    for (;;) {
        const FormField& f = kFields[static_cast<std::size_t>(field)];
        // The field is padded to its width for the editor while length carries the typed length.
        // The kept text is then cut back to that length, clamped to 0..width.
        std::string t = text[static_cast<std::size_t>(field)];
        int length = static_cast<int>(t.size());
        t.resize(static_cast<std::size_t>(f.width), ' ');
        WXINPUT(kRawFormWindow, f.row, f.col, f.width, WXFLIP(0x6F), t, length, -1, function, key);
        text[static_cast<std::size_t>(field)] = t.substr(0, static_cast<std::size_t>(std::clamp(length, 0, f.width)));
        if (QISHELP(function)) {
            if (SXHELP(5, pthelp::kRawForm, f.help)) {
                SXREDRAW(before);
                draw();
            }
            continue;
        }
        // ENTER on the last field accepts the form; paging moves a field.
        FormMove m = sx_form_move(function);
        if (function == fn::kEnter && field == 2) m = FormMove::accept;
        if (m == FormMove::page_down) m = FormMove::next;
        if (m == FormMove::page_up) m = FormMove::previous;
        if (m == FormMove::escape) {
            s.Ndialog = 0;
            function = fn::kEscape;
            SXREDRAW(before);
            return;
        }
        if (m == FormMove::next) field = (field + 1) % 3;
        // Adding 2 modulo 3 steps back with wraparound: from field 0 it goes to field 2.
        if (m == FormMove::previous) field = (field + 2) % 3;
        if (m == FormMove::first) field = 0;
        if (m == FormMove::last) field = 2;
        if (m == FormMove::reset) {
            text = start;
            draw();
        }
        if (m == FormMove::bad) SXBADKEY(key, function);
        if (m != FormMove::accept) continue;

        const RawFormEntry e = check_raw_form(text[0], text[1], text[2]);
        // The counts are stored before the check, so a rejected form still keeps them for the next
        // opening. Each is right-trimmed and cut to six characters.
        put_text(keep.Vars, std::string(kit::trim_right(text[0])).substr(0, 6));
        put_text(keep.Cases, std::string(kit::trim_right(text[1])).substr(0, 6));
        // On a message the form stays open on the same field so the entry can be corrected.
        if (!e.message.empty()) {
            SXERR(e.message);
            continue;
        }
        format_length = static_cast<std::int16_t>(e.format.size());
        std::int32_t ncases = e.ncases;
        // ok is set true just before GETRAW gets it; after Escape it is never touched.
        ok = true;
        GETRAW(e.format, e.nvar, ncases, ok);
        break;
    }
    // After acceptance, function still holds the key that accepted the form, and the screen is put
    // back as it was before the form.
    s.Ndialog = 0;
    SXREDRAW(before);
}

}  // namespace zolm
