#include "menu/mxview.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "menu/mxfname.h"
#include "menu/mxviewpage.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/processes/printer.h"
#include "platform/kit/widgets/textfit.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxloop.h"
#include "sx/widgets/sxmenu.h"

// The viewer's printout of marked lines in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kViewPrintFiles{{"zolmview", ".prn"}};

namespace zolm {

namespace {

constexpr int kNameRow = 0;   // the file's name
constexpr int kFirstRow = 1;  // the file's lines: rows 1..22
constexpr int kKeyRow = 23;   // the key line
constexpr int kF1Code = 259;
constexpr int kF7Code = 265;

constexpr std::string_view kKeyLine =
    "^|v PgUp PgDn,  <F1>Help,  (S)ave,        Prin(T),  (M)ark,  (F)ind,  <F7>Quit  ";

constexpr std::array<std::string_view, 9> kHelpLines = {
    "Use the arrow keys, PgUp, PgDn to scroll through the file.",
    "<F1>Help  - Help menu",
    "(S)ave    - Saves lines between Mark and bottom of screen in a file.",
    "Prin(T)   - Prints lines between Mark and bottom of screen.",
    "(M)ark    - Toggles marker for Print/Save Region.",
    "(F)ind  - Search forward for string (case ignored).",
    "Ctrl-Home - To top of file.",
    "Ctrl-End  - To end of file.",
    "<F7>Quit  - Exits viewer and returns to Main Menu.",
};

std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

void draw(ViewerPage& page, const std::string& name) {
    const SXSCREEN& s = sxscreen();
    const int text = s.attr(kText);
    const int mark = s.attr(kMark);
    // The message line shares the top row: a message stays until the next key.
    if (!s.Qwarn) sx_put(kNameRow, 0, pad(" " + name, 80), s.attr(kTitl));
    for (std::size_t r = 0; r < ViewerPage::kRows; ++r) {
        const bool marked = page.mark() != 0 && page.top() + r == page.mark();
        sx_put(kFirstRow + static_cast<int>(r), 0, pad(page.row_text(r), 80), marked ? mark : text);
    }
    sx_put(kKeyRow, 0, pad(std::string(kKeyLine), 80), s.attr(kMenu));
}

void help() {
    const int menu = sxscreen().attr(kMenu);
    sx_clear_rows(kFirstRow, kFirstRow + static_cast<int>(ViewerPage::kRows) - 1, menu);
    int row = kFirstRow + 2;
    for (std::string_view l : kHelpLines) sx_put(row++, 8, l, menu);
    SXANYKEY("Press any key to continue...");
}

// The system's reason at the end of a failure's message.
std::string reason_of(const kit::Status& st) {
    const std::size_t at = st.message.rfind(": ");
    return at == std::string::npos ? st.message : st.message.substr(at + 2);
}

// A copy that failed: the message names the system's reason.
void write_failed(bool opened, const std::string& target, const kit::Status& st) {
    const std::string reason = reason_of(st);
    SXERR((opened ? std::string("I/O Error writing Output") : "Can't open " + target) +
          (reason.empty() ? std::string() : ": " + reason));
}

// Prints the marked range on the printer device: a copy of it in the
// temporary directory is handed to the printer. What was printed is named
// by its lines and file (shown), not by the copy, which goes now.
void print_range(ViewerPage& page, std::string_view device, const std::string& shown) {
    const ViewerPage::Range range = page.marked_range();
    const std::string lines = "Lines " + std::to_string(range.first) + " to " + std::to_string(range.last);
    // A copy that cannot be made is what stops the print, and is said so:
    // no file of the person's is written or kept.
    kit::ScratchFile copy;
    const auto not_copied = [&](const std::string& why) {
        const std::string head = lines + " not printed: cannot copy to ";
        const std::string tail = why.empty() ? std::string() : ": " + why;
        const std::size_t room = head.size() + tail.size() + 12 < 79 ? 79 - head.size() - tail.size() : 12;
        SXERR(head + kit::fit_middle(kit::temp_directory(), room) + tail);
    };
    if (const kit::Status st = copy.create("zolmview", ".prn"); !st) {
        not_copied(reason_of(st));
        return;
    }
    if (!page.write_lines(copy.file())) {
        not_copied(copy.file().error_text());
        return;
    }
    const kit::PrintResult printed = kit::hand_to_printer(copy.name(), device);
    // Printed or not (no print command, its program not there, or it
    // failed) is said, with where the output was kept.
    std::string said = kit::print_report(printed, lines);
    const std::vector<std::string> command = kit::print_command();
    if (!printed.printed && !printed.kept_file.empty()) {
        // Whole on the row: why in short, and where the copy is. A print
        // command whose program is not there is named in the room the
        // copy's name leaves.
        std::string why = printed.command.empty() ? "no print command" : "print failed";
        if (!printed.command.empty() && !command.empty() && !kit::printer_ready()) {
            const std::size_t fixed = (lines + " not printed (no ); copy " + printed.kept_file).size();
            why = "no " + kit::fit_middle(command.front(), fixed + 12 < 79 ? 79 - fixed : 12);
        }
        const std::string head = lines + " not printed (" + why + "); copy ";
        said = head + kit::fit_middle(printed.kept_file, head.size() + 12 < 79 ? 79 - head.size() : 12);
    } else if (printed.printed) {
        std::string words;
        for (const std::string& w : command) words += (words.empty() ? "" : " ") + w;
        const std::string tail = " printed with " + kit::fit_middle(words, 30);
        const std::string head = lines + " of ";
        const std::size_t room = head.size() + tail.size() + 12 < 79 ? 79 - head.size() - tail.size() : 12;
        said = head + kit::fit_middle(shown, room) + tail;
    }
    SXERR(said);
}

// Copies the marked range to target; a printer device gets it printed.
void copy_range(ViewerPage& page, const std::string& target, bool append, const std::string& shown) {
    const kit::DeviceName device = kit::device_name(target);
    if (device.kind == kit::DeviceKind::printer) {
        print_range(page, device.device, shown);
        return;
    }
    bool opened = false;
    if (const kit::Status st = page.write_range(target, append, &opened); !st) {
        write_failed(opened, target, st);
        return;
    }
    // Saved: the lines and the file are named, as a print names them.
    const ViewerPage::Range range = page.marked_range();
    const std::string head = "Lines " + std::to_string(range.first) + " to " + std::to_string(range.last) +
                             (append ? " added to " : " saved in ");
    SXERR(head + kit::fit_middle(target, head.size() + 12 < 79 ? 79 - head.size() : 12));
}

}  // namespace

void MXFNVIEW(std::string& name, std::string_view defspec, int mode, std::int16_t& status, bool* overwrite) {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    std::string text = mode == 1 && name.find_first_not_of(' ') == std::string::npos ? std::string(defspec) : name;
    status = 1;
    for (;;) {
        int function = 0, key = 0;
        std::int32_t value = 0;
        SXINPSTR("File Name:", text, value, 60, 1, function, key, static_cast<int>(kit::kMaxPathName));
        if (function != fn::kEnter) break;
        std::string chosen = text;
        std::int16_t result = 1;
        bool replace = false;
        if (mode == 1) MXFNINP(chosen, defspec, 12, 10, result);
        // The run's output mode is for the run's listing: a file a save
        // would meet is always asked about.
        else if (overwrite != nullptr)
            mx_output_check(chosen, defspec, 12, 10, result, replace, "nothing was saved", 1);
        else MXFNOUT(chosen, defspec, 12, 10, result);
        if (overwrite != nullptr) *overwrite = replace;
        if (result == 2) {
            name = chosen;
            status = 2;
            break;
        }
    }
    SXREDRAW(saved);
}

void MXVIEW() {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    const PCSTUFF& s = pcstuff();
    const std::string pattern = trimmed(s.OUTPATH) + "*" + trimmed(s.OUTTYPE);
    std::string name = trimmed(s.OUTFILE);
    ViewerPage page;
    for (;;) {
        std::int16_t status = 1;
        MXFNVIEW(name, pattern, 1, status);
        if (status == 1) {
            scr.restore(saved);
            return;
        }
        if (page.open(name)) break;
        SXERR("Can't access " + name);
    }

    const auto on_key = [&](const SxKey& k) {
        const char letter = k.function == 0 && k.character >= 'a' && k.character <= 'z'
                                ? static_cast<char>(k.character - 32)
                                : static_cast<char>(k.function == 0 ? k.character : 0);
        switch (k.function) {
            case fn::kUp:
                page.line_up();
                return SxStep::redraw;
            case fn::kDown:
                page.line_down();
                return SxStep::redraw;
            case fn::kPgUp:
                page.page_up();
                return SxStep::redraw;
            case fn::kPgDn:
            case fn::kEnter:
                page.page_down();
                return SxStep::redraw;
            case fn::kLeft:
                page.left();
                return SxStep::redraw;
            case fn::kRight:
                page.right();
                return SxStep::redraw;
            case fn::kCtrlLeft:
                page.far_left();
                return SxStep::redraw;
            case fn::kCtrlRight:
                page.far_right();
                return SxStep::redraw;
            case fn::kHome:
            case fn::kCtrlPgUp:
                page.to_top();
                return SxStep::redraw;
            case fn::kEnd:
            case fn::kCtrlPgDn:
                page.to_end();
                return SxStep::redraw;
            default:
                break;
        }
        if (k.code == kF7Code || letter == 'Q') return SxStep::leave;
        if (k.code == kF1Code || QISHELP(k.function) || letter == 'H') {
            help();
            return SxStep::redraw;
        }
        switch (letter) {
            case 'M':
                page.toggle_mark();
                return SxStep::redraw;
            case 'S': {
                std::string target;
                std::int16_t status = 1;
                bool overwrite = false;
                MXFNVIEW(target, pattern, 2, status, &overwrite);
                // A file to be overwritten is replaced by the range only
                // once the range is written beside it (its mode kept): a
                // write that fails leaves it as it was. One kept is
                // appended to.
                if (status == 2) copy_range(page, target, !overwrite && kit::file_exists(target), name);
                return SxStep::redraw;
            }
            case 'T': {
                std::string printer = trimmed(s.PRINTER);
                if (printer.empty()) printer = "PRN";
                copy_range(page, printer, false, name);
                return SxStep::redraw;
            }
            case 'F': {
                int function = 0, key = 0;
                std::int32_t value = 0;
                std::string text = page.search_text();
                SXINPSTR("Search for:", text, value, 40, 1, function, key);
                const std::string wanted(sx_trim(text));
                if (function != fn::kEnter || wanted.empty()) return SxStep::redraw;
                page.search_text() = wanted;
                const bool found = page.find(wanted, [] {
                    std::uint8_t c = 0;
                    int code = 0, f = 0;
                    return QKEYHIT(c, code, f);
                });
                if (!found) SXERR(wanted + " not found.");
                return SxStep::redraw;
            }
            default:
                break;
        }
        sx_kit().beep();
        return SxStep::keep;
    };
    sx_modal([&] { draw(page, name); }, on_key, SxLoopOptions{.clear_message = true});
    scr.restore(saved);
}

}  // namespace zolm
