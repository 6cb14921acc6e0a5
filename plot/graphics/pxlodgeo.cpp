// The hardware set-up dialog and its driver checks.
#include "plot/graphics/pxlodgeo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "flib/runtime/base/records.h"
#include "platform/kit/files/files.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/ggsetup.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

constexpr int kSetupWindow = 111;
constexpr std::array<std::string_view, 3> kDeviceWords{"Screen", "Plotter", "Printer"};
constexpr std::string_view kAnyKey = "Press any key to continue...";

std::string device_word(int idev) { return std::string(kDeviceWords[static_cast<std::size_t>(idev - 1)]); }

// A framed window across the screen, titled, holding lines; a line longer
// than the window is broken between words (a long name after a "/") and
// goes on in the next rows. The window grows to hold every row it is
// given, up to the screen's; its least height is the one it starts with.
class SetupWindow {
public:
    SetupWindow(std::string_view title, int rows) : title_(title), least_(rows) { draw(); }
    // Writes text from the start of the next row.
    void line(std::string_view text) {
        for (std::string& part : gg_break_rows(text, kWidth)) rows_.push_back(std::move(part));
        draw();
    }
    // Writes text after what the last row holds; what does not fit there
    // goes on the next rows, broken between words as a line is, so that
    // a word is never cut.
    void append(std::string_view text) {
        if (rows_.empty()) rows_.emplace_back();
        std::vector<std::string> parts = gg_break_rows(rows_.back() + std::string(text), kWidth);
        rows_.pop_back();
        for (std::string& part : parts) rows_.push_back(std::move(part));
        draw();
    }
    void wait() {
        line(kAnyKey);
        sx_kit().flush();
        gg_wait_key();
    }

private:
    // The frame and every row; when there are more rows than the screen
    // holds, the last ones are shown (the newest, and the key line).
    void draw() {
        kit::Screen& scr = sx_kit();
        const int rows = std::clamp(std::max(least_, static_cast<int>(rows_.size())), 1, kMostRows);
        const int top = std::max(1, 11 - rows / 2);
        const int bottom = std::min(kLastRow, top + rows + 1);
        scr.define_window(kSetupWindow, top, 0, bottom, 79, static_cast<std::uint8_t>(sxscreen().attr(kMenu)),
                          kit::kFrameSingle);
        scr.clear_window(kSetupWindow);
        if (!title_.empty()) sx_put(top, (80 - static_cast<int>(title_.size())) / 2, title_, sxscreen().attr(kTitl));
        const std::size_t first = rows_.size() > static_cast<std::size_t>(rows) ? rows_.size() - rows : 0;
        for (std::size_t r = first; r < rows_.size(); ++r)
            scr.write_at(kSetupWindow, static_cast<int>(r - first), 1, rows_[r]);
    }

    static constexpr int kWidth = 76;
    // The frame's lowest row (the key legend's first), and the rows inside
    // it when it spans the screen from row 1 to there.
    static constexpr int kLastRow = 23;
    static constexpr int kMostRows = kLastRow - 2;
    std::string title_;
    int least_;
    std::vector<std::string> rows_;
};

// Whether a screen driver is named and its file exists.
bool usable_screen_driver() {
    const std::string d = gg_driver_file(1);
    return !d.empty() && kit::file_exists(d);
}

void draw_status_lines() {
    sx_status_line();
    sx_key_legend(0);
}

// Checks the driver of device i: loads it and opens its device. False
// when the check fails (the message was shown).
bool check_device(SetupWindow& w, int i) {
    GGNAMES& n = ggnames();
    const auto d = static_cast<std::size_t>(i - 1);
    // A driver named without a directory is one of the program directory.
    const std::string driver = trimmed(n.GGdriver[d]).empty() ? std::string() : gg_driver_file(i);
    if (driver.empty()) {
        if (i == 1) return false;
        w.line(device_word(i) + " driver not defined.");
        return true;
    }
    gkit::Kit& kit = ggkit();
    w.line("Checking " + device_word(i) + " driver file: " + driver + " ...");
    sx_kit().flush();
    if (const int s = kit.LoadDriverFile(driver); s < 0) {
        PXLODERR(1, i, s);
        return false;
    }
    // The printer's device is its hardcopy work file.
    const std::string port = i == 3 ? trimmed(n.GGhcfile) : trimmed(n.GGdevcode[d]);
    if (const int s = kit.InitPlot(port, services().graphics.devices); s < 0) {
        PXLODERR(2, i, s);
        return false;
    }
    w.append(" OK");
    return true;
}

// Cancelled or failed: back to the configuration before the dialog (held,
// as the set-up found it, when the file named for it holds no settings).
void cancel(bool usable, std::span<const std::uint8_t> held) {
    if (!usable) {
        gg_clear_rows(0, 24);
        gg_lines(21, {"ZOLM PLOT not Installed...", "Hi-resolution plotting not available.", kAnyKey});
        sx_kit().set_cursor(24, 0);
        sx_kit().flush();
        gg_wait_key();
        return;
    }
    SXERR("Resetting Driver Selection...");
    // The file's screen record comes back with the rest, but for the
    // fields the running program keeps for itself: its status line's kind,
    // its macro buffer, and the message it shows; the status line is drawn
    // anew once the message goes.
    const SXSCREEN running = sxscreen();
    bool qerror = false;
    if (gg_config_left()) (void)gg_config_take(held);
    else GGCONFIG(0, qerror);
    SXSCREEN& s = sxscreen();
    s.Jcontext = running.Jcontext;
    s.Macbuf = running.Macbuf;
    s.Qwarn = running.Qwarn;
    s.Qfixit = true;
    GGLODDRV(1);
}

// The hardcopy device asked for when both a plotter and a printer are
// chosen: 2 or 3, 0 after Escape.
int ask_hardcopy() {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage before{}, image{};
    scr.save(before);
    scr.save(image);
    scr.draw_into(image);
    scr.define_window(wunit::kYesNo, 9, 16, 14, 63, static_cast<std::uint8_t>(sxscreen().attr(kMenu)),
                      kit::kFrameSingle);
    scr.clear_window(wunit::kYesNo);
    scr.write_at(wunit::kYesNo, 0, 1, "Which Hardcopy Device for PRINT Command?");
    static const std::array<std::string, 2> kButtons{"Plotter", "Printer"};
    int current = 1, function = 0, key = 0;
    for (;;) {
        WXBUTTON(wunit::kYesNo, image, 2, 0, kButtons, static_cast<int>(kButtons.size()), 0, current, function, key);
        if (function == fn::kEscape || function == fn::kEnter) break;
        if (QISHELP(function)) {
            scr.draw_on_screen();
            if (SXHELP(5, "LOADGG", "HCDEVIC")) scr.restore(image);
            scr.draw_into(image);
        } else {
            SXBADKEY(key, function);
        }
    }
    scr.draw_on_screen();
    SXREDRAW(before);
    return function == fn::kEscape ? 0 : current + 1;
}

}  // namespace

void PXLODERR(int kind, int idev, int istat) {
    const GGNAMES& n = ggnames();
    const auto d = static_cast<std::size_t>(std::clamp(idev, 1, 3) - 1);
    char code[16];
    std::snprintf(code, sizeof code, "%3d", istat);
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    {
        SetupWindow w("Fatal Error Validating Driver", 6);
        if (kind == 1) {
            w.line("-- Cannot load " + device_word(idev) + " driver.");
            w.line("-- Driver File Name: " + trimmed(n.GGdriver[d]));
            w.line(std::string("-- Error code:") + code);
        } else if (kind == 2) {
            w.line("-- Cannot initialize " + device_word(idev));
            w.line("-- Driver File Name: " + trimmed(n.GGdriver[d]));
            w.line(idev == 3 ? "-- Temp File Name  : " + trimmed(n.GGhcfile)
                             : "-- Port name       : " + trimmed(n.GGdevcode[d]));
            w.line(std::string("-- Error code:") + code);
        } else {
            w.line("A Screen (Graphics Card) driver is always required.");
            w.line("Printer and/or Plotter drivers are optional.  Select");
            w.line("a Graphics Card driver or press ESCAPE to exit program.");
        }
        w.wait();
    }
    scr.restore(saved);
}

void PXLODGEO(std::int16_t& status) {
    status = 1;
    kit::Screen& scr = sx_kit();
    kit::ScreenImage caller{};
    scr.save(caller);
    GGCFGFLAGS& flags = ggcfgflags();
    const bool usable = usable_screen_driver();
    gg_clear_rows(0, 24);
    scr.show_cursor(false);
    draw_status_lines();

    if (!usable) {
        SetupWindow w("", 6);
        w.line("You must select a screen (graphics card) driver before you");
        w.line("can use ZOLM PLOT.  In addition you must also choose a");
        w.line("plotter and/or graphics printer driver if you wish to");
        w.line("create hardcopy versions of plots.");
        w.line("");
        w.line("  Press any key to continue ...");
        scr.flush();
        gg_wait_key();
        flags.changed = false;
    } else if (flags.changed && !gg_config_left()) {
        // A file that holds no settings is never written (the end of the
        // run says so): the settings in force are held here for a cancel.
        bool qerror = false;
        GGCONFIG(1, qerror);
        if (qerror) {
            scr.restore(caller);
            return;
        }
    }
    const auto held = gg_config_bytes();

    gkit::Kit& kit = ggkit();
    for (;;) {
        gg_clear_rows(0, 24);
        draw_status_lines();
        kit.CloseDevice();
        PXLODGG1(status);
        if (status != 2) {
            status = 1;
            cancel(usable, held);
            scr.restore(caller);
            return;
        }
        bool again = false;
        for (int i = 1; i <= 3 && !again; ++i) {
            gg_clear_rows(0, 24);
            SetupWindow w("", 4);
            if (check_device(w, i)) {
                w.wait();
            } else if (i == 1) {
                PXLODERR(3, 1, 0);
                again = true;  // a screen driver must be chosen
            } else {
                ggnames().GGdriver[static_cast<std::size_t>(i - 1)].fill(' ');
                ggnames().GGdevcode[static_cast<std::size_t>(i - 1)].fill(' ');
            }
            kit.CloseDevice();
        }
        if (!again) break;
    }

    const GGNAMES& n = ggnames();
    const int hardcopy =
        gg_choose_hardcopy(!trimmed(n.GGdriver[1]).empty(), !trimmed(n.GGdriver[2]).empty(), ask_hardcopy);
    if (hardcopy < 0) {
        status = 1;
        cancel(usable, held);
        scr.restore(caller);
        return;
    }
    GGSTATE& g = ggstate();
    g.Hardcopy = static_cast<std::int16_t>(hardcopy);
    flags.changed = true;
    status = 2;
    g.HCsize = {0, 0};
    if (g.Hardcopy != 0) {
        GGLODDRV(g.Hardcopy);
        g.HCsize = g.GGsize;
    }
    GGLODDRV(1);
    if (ggluns().Kpdev != 1) {
        status = 1;
        scr.restore(caller);
        return;
    }
    gg_reset_sizes();
    scr.restore(caller);
}

}  // namespace zolm
