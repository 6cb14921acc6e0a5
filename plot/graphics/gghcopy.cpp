// Hardcopy and export hand-over.
#include "plot/graphics/gghcopy.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/widgets/textfit.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "sx/core/sxscreen.h"

// What the hardcopy program said in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kHardcopySaidFiles{{"ZOLMSAID", ".tmp"}};

namespace zolm {

bool gg_plotter_on_port() { return kit::device_name(trimmed(ggnames().GGdevcode[1])).kind == kit::DeviceKind::printer; }

std::vector<std::string> gg_handover_command(bool topost) {
    const GGSTATE& g = ggstate();
    const GGNAMES& n = ggnames();
    const int kp = ggluns().Kpdev;
    const bool printed = kp == 3 || (kp == 2 && gg_plotter_on_port());
    if (kp < 1 || kp > 3 || (!printed && !g.Qexport)) return {};
    const std::string dir = trimmed(pcstuff().PGMPATH);
    // A name beginning with "-" goes as "./-name", never read as an option.
    const std::string work = kit::argument_name(trimmed(n.GGhcfile));
    const std::string driver = kit::argument_name(gg_driver_file(kp));
    if (g.Qexport && topost) return {dir + "pageout", work, kit::argument_name(trimmed(n.GGpsfile))};
    if (g.Qexport) return {dir + "penout", work, driver, kit::argument_name(trimmed(n.GGhpglfile))};
    return {dir + "devout", work, driver, trimmed(n.GGdevcode[static_cast<std::size_t>(kp - 1)])};
}

std::optional<std::string> gg_export_refusal(const std::string& name, bool topost) {
    // A printer, NUL or CON is written straight by the program.
    if (kit::device_name(name).kind != kit::DeviceKind::none) return std::nullopt;
    const auto local = kit::resolve_name(name);
    if (!local) return std::nullopt;
    std::error_code ec;
    const auto st = std::filesystem::status(*local, ec);
    if (ec || st.type() == std::filesystem::file_type::not_found) return std::nullopt;
    // A FIFO, a device or a folder takes no file the program could put in
    // its place.
    if (st.type() != std::filesystem::file_type::regular) return "cannot write " + *local + ": not a regular file";
    // The package's own kinds are the rule of kinds' (kit::write_refusal):
    // pageout's PostScript and penout's HP-GL among them, each replaced only
    // by its own program; a person's file is never replaced.
    if (kit::file_kind(*local) != kit::FileKind::person) return std::nullopt;
    return *local + " is " + kit::kind_words(kit::FileKind::person) + (topost ? ", not PostScript" : ", not HP-GL") +
           ": nothing was written";
}

namespace {

// The picture reaches the hardcopy work file as a new file put in place of
// the old one: the program holds the new one until it ends, so that no
// other program's start sweeps it away as a file a killed run left while
// the output program still has to read it (a print waiting for its key).
void hold_hardcopy_work() {
    kit::ScratchFile& work = gghcwork().scratch;
    if (work.name().empty() || work.name() != trimmed(ggnames().GGhcfile)) return;
    kit::File& f = work.file();
    if (f.open_path(work.name(), kit::Access::read)) kit::hold_file(f.descriptor());
}

// A one-row note that names a file: the name shortened in its middle as
// far as the row (as wide as the rows messages are broken into) demands.
std::string row_naming(std::string_view head, std::string_view name, std::string_view tail) {
    const std::size_t row = 78, words = head.size() + tail.size();
    return std::string(head) + kit::fit_middle(name, row > words + 12 ? row - words : 12) + std::string(tail);
}

}  // namespace

bool GGFLUSH(bool topost) {
    GGOFF();
    const GGSTATE& g = ggstate();
    const GGNAMES& n = ggnames();
    kit::Screen& screen = sx_kit();
    const std::vector<std::string> command = gg_handover_command(topost);
    if (command.empty()) {
        // A plotter that writes a file of its own: the picture is complete
        // once the device is closed, and a file that cannot be written is
        // reported, not lost.
        if (ggluns().Kpdev != 2 || g.Qexport) return true;
        if (ggkit().CloseDevice() == 0) return true;
        const int r = screen.cursor_row(), c = screen.cursor_col();
        gg_write(r + 2, 1, row_naming("Cannot write the plot to ", trimmed(n.GGdevcode[1]), ""));
        gg_write(r + 4, 1, "Press any key to continue ...");
        GGBEEP(true);
        gg_clear_rows(r + 1, r + 4);
        screen.set_cursor(r, c);
        return false;
    }
    const bool closed = ggkit().CloseDevice() == 0;
    hold_hardcopy_work();

    const int r = screen.cursor_row(), c = screen.cursor_col();
    if (g.Qexport) {
        gg_write(r + 2, 1, row_naming("Creating ", topost ? trimmed(n.GGpsfile) : trimmed(n.GGhpglfile), "..."));
    } else if (ggluns().Kpdev == 2) {
        // The plotter's ready prompt came before the picture (GGON).
        gg_write(r + 2, 1, row_naming("Sending the plot to ", trimmed(n.GGdevcode[1]), "..."));
    } else {
        gg_write(r + 2, 1, "Press ENTER when Printer is ready or ESCAPE to cancel...");
        GGBEEP(false);
        if (gg_wait_key()) return true;
    }
    if (pcunits().ndebug() > 2) {
        std::string shown = "SYSTEM(";
        for (std::size_t i = 0; i < command.size(); ++i) shown += (i == 0 ? "" : " ") + command[i];
        gg_write(r + 3, 1, shown + ")");
    }
    bool ok = closed;
    // What the output program says goes to the screen, not to a terminal
    // the screen covers: a plot that could not reach a printer and was kept
    // in a file instead is reported with that file's name.
    std::vector<std::string> told;
    if (!closed) {
        // Why, in the system's words, as every other file that cannot be
        // written is reported.
        const std::string work = trimmed(n.GGhcfile);
        std::string why = ggkit().CloseFailure();
        // The file is named once: the reason after the kit's own naming.
        if (const auto at = why.find(work + ": "); at != std::string::npos) why.erase(0, at + work.size() + 2);
        told.push_back("Cannot write the hardcopy work file " + work + (why.empty() ? "" : ": " + why));
    } else {
        kit::ScratchFile said;
        const bool capture = static_cast<bool>(said.create("ZOLMSAID", ".tmp"));
        screen.suspend();
        const kit::ChildResult result = kit::run_program(command, capture ? &said.name() : nullptr);
        screen.resume();
        std::string last;
        if (capture) {
            std::istringstream in(kit::read_regular_file(said.name(), 4096).value_or(std::string()));
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) last = line;
        }
        // devout says something only when the output did not reach the
        // printer (it names the file that keeps it then).
        ok = result.succeeded() && (g.Qexport || last.empty());
        if (!result.succeeded()) {
            const std::string why = result.how == kit::ChildResult::How::exited
                                        ? "exit code " + std::to_string(result.exit_code)
                                        : result.message;
            if (g.Qexport) {
                // The export is said to have failed, with its file, and why
                // in the program's own words (else how it ended): nothing
                // was exported.
                const std::string program = command[0].substr(command[0].find_last_of('/') + 1);
                told.push_back(std::string(topost ? "PostScript" : "HP-GL") + " export failed: " +
                               (topost ? trimmed(n.GGpsfile) : trimmed(n.GGhpglfile)) + " was not written");
                told.push_back(last.empty() ? program + " ended with " + why : last);
            } else {
                told.push_back(command[0] + " failed: " + why);
                if (!last.empty()) told.push_back(last);
            }
        } else if (!last.empty()) {
            told.push_back(g.Qexport ? last : "Not printed: " + last);
        } else if (capture && !g.Qexport && ggluns().Kpdev == 3) {
            // A good print is said as a failed one is; without devout's
            // words (no file to catch them) nothing is claimed.
            told.push_back("The plot was printed.");
        }
    }
    // Each message broken into rows between words, so that a file's name
    // stays whole on its row; a name longer than a row (a file of a deep
    // temporary directory) goes on over the rows it needs.
    std::vector<std::string> rows;
    for (const std::string& t : told)
        for (std::string& line : gg_break_rows(t)) rows.push_back(std::move(line));
    int row = pcunits().ndebug() > 2 ? r + 4 : r + 3;                     // under the command a debugging run shows
    if (!told.empty() && !g.Qexport && ggluns().Kpdev == 2) row = r + 2;  // over "Sending the plot ..."
    if (g.Qexport && !ok) {
        // "Creating NAME..." gives way to the failure.
        gg_clear_rows(r + 2, r + 2);
        if (pcunits().ndebug() <= 2) row = r + 2;
    }
    for (const std::string& line : rows) {
        gg_clear_rows(row, row);
        gg_write(row++, 1, line);
    }
    row = std::max(row, r + 4);
    gg_write(row, 1, "Press any key to continue ...");
    GGBEEP(true);
    gg_clear_rows(r + 1, row);
    screen.set_cursor(r, c);
    return ok;
}

}  // namespace zolm
