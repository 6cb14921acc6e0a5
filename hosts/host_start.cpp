#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "flib/casedata/random.h"
#include "flib/instructions/instr_hooks.h"
#include "flib/instructions/records.h"
#include "flib/runtime/hooks.h"
#include "flib/runtime/pcconsole.h"
#include "flib/runtime/pcfiles.h"
#include "flib/runtime/pcgetcfg.h"
#include "flib/runtime/pcinifil.h"
#include "flib/runtime/pcsetups.h"
#include "flib/runtime/pcstuff.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/trace.h"
#include "hosts/dispatch.h"
#include "sx/pcpager.h"
#include "sx/startup_screens.h"
#include "sx/sxscreen.h"

namespace zolm::hosts {

namespace {

// The instruction reader takes the run's modes and reads the keyboard in an
// interactive run without an input file; the program's set-up gives the
// random numbers their start.
void connect_libraries() {
    const PCSTUFF& s = pcstuff();
    probop().qinter = QINTER();
    RUNFLG& rf = runflg();
    rf.runmode = s.RUNMODE;
    rf.viewmode = s.VIEWMODE;
    rf.menumode = s.MENUMODE;
    rf.editmode = s.EDITMODE;
    rf.from_file = s.EDITMODE == 0 ? 1 : 0;
    InstructionHooks& h = instruction_hooks();
    h.keyboard_input = [] { return QINTER() && run_units().file_name(units::kInputUnit).empty(); };
    h.terminal = [] { return run_has_terminal(); };
    h.run_file = [] { return trimmed(pcstuff().Runfile); };
    runtime_hooks().reset_seeds = [] { start_ranseed(); };
}

int run(const HostDef& host, const std::string& args) {
    PCSTUFF& s = pcstuff();
    put_text(s.BUILDDATE, kBuildDate);
    float seconds = 0;
    TIMET(seconds, 0);  // the time base of the run's CPU time
    const std::int32_t level = command_line_level(args);
    pcunits().ndebug() = level;

    // The screen colours Text, Mark, Menu, Brit, Flip, Titl, Err.
    auto& colors = sxscreen().WXattr;
    PCGETCFG(colors, 7);

    std::int16_t group = 0;
    bool bad = false;
    PCINIFIL(0, 1, group, bad);
    pcunits().ndebug() = std::max(pcunits().ndebug(), level);
    if (pcunits().ndebug() > 2) PCINIDMP("After PCinifil()...");
    if (bad) {
        console_print("Bad or missing initialization file: " + trimmed(s.Initfile));
        console_print(" ");
        console_print("Usage:");
        console_print("  ZOLM xx {{IN=}inputfile} {{OUT=}outputfile} {/B|/I|/Q} {/N}");
        return 4;
    }

    // An interactive run on a terminal shows its screens and pauses through
    // the screen library; any other run never opens the terminal.
    if (s.RUNMODE == 1 && run_has_terminal()) {
        console_hooks().file_banner = [](std::string_view in, std::string_view out, std::string_view run) {
            show_file_banner(in, out, run);
        };
        install_screen_pager();
    }
    bool error = false;
    PCSETUPS(colors, error);
    if (error) return 4;
    sxscreen().JALun = 1;
    connect_libraries();

    std::int32_t status = 0;
    PCRUNPGM(host, status);
    return status;
}

}  // namespace

int host_main(const HostDef& host, int argc, char** argv) {
    install_run_hooks();
    std::string args;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) args += ' ';
        args += argv[i];
    }
    int code = 4;
    try {
        code = run(host, args);
    } catch (const StopRun& stop) {
        // An orderly stop ends the run with 0; a fatal one with 4.
        code = stop.exit_code();
    } catch (const std::exception& e) {
        console_print(std::string("Program Bug: ") + e.what());
        code = 4;
    }
    ENDTEE();
    close_run_files();
    return code;
}

}  // namespace zolm::hosts
