/*
 * Builds a help request from the caller's mode, key and sub-key, reads the whole help file, looks
 * the topic up through sx_help_lookup and pages its lines in the scroll window. SXHELP picks the
 * section and alternative for each mode, help_file_name picks the file and show runs a modal loop
 * over the lines. Trace lines go to the console only when the debug level is above 2. The file is
 * read again on every call, so nothing carries over between calls.
 */
#include "sx/widgets/sxhelp.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelpfile.h"
#include "sx/widgets/sxloop.h"

namespace zolm {
namespace {

// The text without the blanks around it, in capitals.
std::string upper_key(std::string_view s) {
    std::string out(kit::trim(s));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The help file: the program directory's "ZOLMHELP.HLP", or for the
// installation (mode 4 with a drive in place of the program code) its
// "INSTALL.HLP", else the one on that drive.
std::string help_file_name(int mode) {
    const PCSTUFF& pc = pcstuff();
    const std::string dir = trimmed(pc.PGMPATH);
    const std::string pgmid = full_text(pc.PGMID);
    // A two-character program code ending in ':' names a drive; the installation file in the
    // program directory wins over the one on that drive.
    if (mode == 4 && pgmid.size() == 2 && pgmid[1] == ':') {
        if (kit::file_exists(dir + "INSTALL.HLP")) return dir + "INSTALL.HLP";
        // The drive is prefixed as it stands, so "A:" gives "A:\INSTALL.HLP".
        return pgmid + "\\INSTALL.HLP";
    }
    return dir + "ZOLMHELP.HLP";
}

void debug_line(const std::string& text) {
    if (pcunits().ndebug() > 2) sx_kit().write_console(wunit::kWhole, text + "\r\n");
}

// Pages through lines in window 103; a title (with an empty row) starts
// every page when given.
void show(const std::vector<std::string>& lines, const std::string& title) {
    kit::Screen& scr = sx_kit();
    const auto def = scr.window(wunit::kScrollArea);
    // A page holds the window's rows less three (21 in the standard window);
    // the last row holds the keys.
    const int rows = def ? def->bottom - def->top + 1 : 24;
    // With the standard 24 rows a page holds 21 lines, or 19 with a title and its empty row; the
    // max keeps at least one line on very small windows.
    const int per_page = std::max(rows - 3 - (title.empty() ? 0 : 2), 1);
    // Rounds up, so 45 lines at 21 a page make 3 pages; an empty list still counts as one page, so
    // the key row is shown.
    const int pages = std::max((static_cast<int>(lines.size()) + per_page - 1) / per_page, 1);
    int page = 0;
    const auto draw = [&] {
        scr.clear_window(wunit::kScrollArea);
        int row = 0;
        if (!title.empty()) {
            scr.write_at(wunit::kScrollArea, row, 0, title);
            row += 2;
        }
        const int first = page * per_page;
        const int last = std::min(first + per_page, static_cast<int>(lines.size()));
        for (int i = first; i < last; ++i)
            scr.write_at(wunit::kScrollArea, row++, 0, lines[static_cast<std::size_t>(i)]);
        scr.write_at(wunit::kScrollArea, rows - 1, 0, "  Home, PgUp, PgDn, or ESCAPE to exit Help ... ");
    };
    // Escape ends sx_modal before this handler sees it, because the default options are used; Home
    // returns to page one and Up or PgUp go back one page.
    sx_modal(draw, [&](const SxKey& k) {
        if (k.function == fn::kHome) {
            page = 0;
        } else if (k.function == fn::kUp || k.function == fn::kPgUp) {
            page = std::max(page - 1, 0);
        } else if (page + 1 >= pages) {
            return SxStep::leave;
        } else {
            ++page;
        }
        return SxStep::redraw;
    });
}

}  // namespace

bool SXHELP(int mode, std::string_view key, std::string_view subkey) {
    const std::string pgmid = upper_key(full_text(pcstuff().PGMID));
    const std::string k = upper_key(key), sub = upper_key(subkey);
    // Defaults: no section, alternative "PXX", and the caller's key and sub-key; each mode below
    // fills in or replaces parts of this.
    HelpRequest req{"", "PXX", k, sub};
    std::string title;
    switch (mode) {
        case 1:
            if (k == "GEN") {
                // GEN looks in sections GEN and NEWS under the key "P" plus the program code (code
                // AB gives "PAB"), with any sub-key.
                req = {"GEN", "NEWS", "P" + pgmid, "*"};
            } else {
                req.section = "P" + pgmid;
                title = full_text(pcstuff().PGMID) + " Instructions:" + (k == "*" ? "" : " " + k + " Paragraph");
            }
            break;
        case 2:
            // PID uses the program code as the section (PXX when the code is empty) and the
            // sub-key as the key; PXX asks that section directly; other keys look in EDIT with PXX
            // as the alternative.
            if (k == "PID") req = {pgmid.empty() ? "PXX" : pgmid, "PXX", sub, "*"};
            else if (k == "PXX") req = {"PXX", "PXX", sub, "*"};
            else req.section = "EDIT";
            break;
        case 4:
            req.section = "MENU";
            break;
        case 5:
            req.section = "PLOT";
            req.alternative = "PLXX";
            break;
        default:
            // Modes 3 and above 5 have no case, so they report and give false.
            SXERR("SXHELP BUG: Unknown PGMCODE");
            return false;
    }
    debug_line("In SXHELP: PGMCODE =" + std::to_string(mode));
    debug_line("Target1, Target2   = " + req.section + " " + req.alternative);
    const std::string name = help_file_name(mode);
    std::vector<std::uint8_t> file;
    HelpTopic topic;
    int status = sx_read_help_file(name, file);
    // A failed read (801) skips the lookup; a status of 0 means the file was read and its
    // directory, index and text held together.
    if (status == 0) status = sx_help_lookup(file, req, topic);
    debug_line("COMMON, KEY0, KEY1, KEY2, stopflag = " + req.section + " " + req.key + " " + req.subkey + " " +
               std::to_string(status));
    if (status != 0) {
        SXERR("Bad or Missing Help file (" + std::to_string(status) + "): " + name);
        // For 804 the scroll window is already cleared for the notice and waits for a key, so the
        // result is true and the caller must restore its screen.
        if (status == 804) {
            kit::Screen& scr = sx_kit();
            scr.clear_window(wunit::kScrollArea);
            scr.write_at(wunit::kScrollArea, 0, 0, "Press any key to continue...");
            scr.wait_answer_key();
            return true;
        }
        return false;
    }
    if (!topic.found) {
        SXERR("Sorry, no help available for \"" + req.section + ": " + req.key + ", " + req.subkey + "\"");
        return false;
    }
    // A paragraph without a topic of its own gets the general list, titled
    // as the general list.
    if (mode == 1 && topic.general) title = full_text(pcstuff().PGMID) + " Instructions:";
    // The marker is added after the topic's lines, so the last page ends with it.
    topic.lines.push_back("  -- END OF HELP --");
    sx_kit().clear_window(wunit::kWhole);
    show(topic.lines, title);
    return true;
}

}  // namespace zolm
