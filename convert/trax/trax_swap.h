// The swap executor: runs another program while the converter waits, with
// the terminal handed over and taken back and the screen saved before and
// restored after. On this system a waiting process keeps its memory, so
// the swap media (expanded and extended memory, the memory file) have no
// meaning: their options are kept for the callers that set them and
// change nothing, as does the option to restore the drive and directory (a
// child cannot change ours). The child is started by argument vector,
// never through a command processor; without a program the user's shell
// starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {
class Screen;
}

namespace zolm::convert {

// The executor's record: its options (non-zero is on) and the exit code of
// the last child, -1 when it gave none.
struct SWAPDATA {
    int use_ems = 0;
    int use_xms = 0;
    int overwrite_file = 0;
    int restore_dir = 0;
    int save_screen = 0;
    int use_partner = 0;
    int exit_code = -1;
    std::string why;  // why the last child could not be started
};
SWAPDATA& swapdata();

void SwapUseEMS(int on);
void SwapUseXMS(int on);
void SwapOverwriteFile(int on);
void SwapRestoreDir(int on);
void SwapSaveScreen(int on);
void SwapUsePartner(int on);

// Statuses of SwapRun other than 0 (the child ran).
inline constexpr int kSwapNotFound = 2;    // the program does not exist
inline constexpr int kSwapDenied = 5;      // it is not an executable file
inline constexpr int kSwapBadFormat = 11;  // the system could not start it

// Runs argv (argv[0] a path; empty: the user's shell, $SHELL else /bin/sh)
// and waits for it. The directory list and kilobytes name where and how
// much memory to swap and are not used here. screen: the program's screen,
// handed over to the child and taken back (null: none is open); with the
// screen option on, its image is saved before and restored after.
// Returns 0 when the child ran, whatever its end; SwapExitCode() then
// tells how it ended.
int SwapRun(std::string_view directories, int kilobytes, const std::vector<std::string>& argv, kit::Screen* screen);

// The last child's exit code: 0 to 255 when it exited, 128 plus the signal
// number when a signal ended it, -1 when it did not run.
int SwapExitCode();
// Why the last child could not be started (the system's reason); empty
// when it ran.
const std::string& SwapFailure();

}  // namespace zolm::convert
