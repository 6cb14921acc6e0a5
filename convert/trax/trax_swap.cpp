/*
 * Keeps the swap executor's single shared record, whose option setters only store flags, and runs
 * a child through the kit. SwapRun checks argv[0], hands the screen over, waits, takes the screen
 * back and records how the child ended for SwapExitCode and SwapFailure to report.
 */
#include "convert/trax/trax_swap.h"

#include <sys/stat.h>
#include <unistd.h>

#include "flib/runtime/base/reset.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/screen/screen.h"

namespace zolm::convert {

namespace {

SWAPDATA g_swapdata;
const LibraryReset reset_swapdata([] { g_swapdata = SWAPDATA{}; });

// Why argv[0] cannot start, as a status; 0 when it looks startable.
int StartStatus(const std::string& program) {
    if (program.find('/') == std::string::npos) return 0;  // found along PATH by the kit
    struct stat st {};
    if (::stat(program.c_str(), &st) != 0) return kSwapNotFound;
    if (!S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0) return kSwapDenied;
    return 0;
}

}  // namespace

SWAPDATA& swapdata() { return g_swapdata; }

void SwapUseEMS(int on) { g_swapdata.use_ems = on != 0; }
void SwapUseXMS(int on) { g_swapdata.use_xms = on != 0; }
void SwapOverwriteFile(int on) { g_swapdata.overwrite_file = on != 0; }
void SwapRestoreDir(int on) { g_swapdata.restore_dir = on != 0; }
void SwapSaveScreen(int on) { g_swapdata.save_screen = on != 0; }
void SwapUsePartner(int on) { g_swapdata.use_partner = on != 0; }

int SwapRun(std::string_view directories, int kilobytes, const std::vector<std::string>& argv, kit::Screen* screen) {
    // Cleared first, so a refusal before any child starts leaves exit code -1 and no reason.
    g_swapdata.exit_code = -1;
    g_swapdata.why.clear();
    if (!argv.empty()) {
        if (argv[0].empty()) return kSwapNotFound;
        if (const int status = StartStatus(argv[0]); status != 0) return status;
    }
    kit::ScreenImage image{};
    // The image is kept only when there is a screen and the screen option is on; a screen is
    // suspended and resumed either way.
    const bool keep_screen = screen != nullptr && g_swapdata.save_screen != 0;
    if (keep_screen) screen->save(image);
    if (screen != nullptr) screen->suspend();
    const kit::ChildResult r = argv.empty() ? kit::run_user_command("") : kit::run_program(argv);
    if (screen != nullptr) screen->resume();
    if (keep_screen) screen->restore(image);
    switch (r.how) {
        case kit::ChildResult::How::exited:
            g_swapdata.exit_code = r.exit_code;
            return 0;
        case kit::ChildResult::How::signalled:
            // A child ended by signal 2 records 130.
            g_swapdata.exit_code = 128 + r.signal;
            return 0;
        case kit::ChildResult::How::not_started:
            g_swapdata.why = r.message;
            break;
    }
    // A child that could not start returns this status with its reason kept and the exit code
    // still -1.
    return kSwapBadFormat;
}

int SwapExitCode() { return g_swapdata.exit_code; }

const std::string& SwapFailure() { return g_swapdata.why; }

}  // namespace zolm::convert
