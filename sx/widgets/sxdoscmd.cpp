/*
 * Hands the terminal over to the user's shell and takes it back. run_typed_command clears the
 * screen in a colour and suspends the kit screen. It then runs the line (or the shell itself when
 * the line is blank) and reports a shell that could not start. Finally it waits for a key, resumes
 * and restores the saved image. SXDOSCMD asks for the command, keeps it in the blank-padded Doscmd
 * field and runs it, then refreshes the caller's image and the stored current directory.
 */
#include "sx/widgets/sxdoscmd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/processes/process.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

// Text for the terminal the command runs on; a headless screen has none.
void console_line(const std::string& text) {
    // With ZOLM_SCREEN set to "headless", nothing is written to stdout.
    const char* kind = std::getenv("ZOLM_SCREEN");
    if (kind != nullptr && std::strcmp(kind, "headless") == 0) return;
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

constexpr int kCommandField = 72;

}  // namespace

void run_typed_command(std::string_view line, std::string_view after_text, bool discard_first, std::int32_t colour,
                       kit::ConstImageSpan saved) {
    kit::Screen& scr = sx_kit();
    // Window 0's definition is read before its colour is changed, so that its attribute can be put
    // back at the end.
    const kit::WindowDef whole = scr.window(0).value_or(kit::WindowDef{});
    scr.set_window_attr(0, static_cast<std::uint8_t>(colour));
    sx_clear_rows(0, 24, colour);
    scr.set_cursor(0, 0);
    const bool blank = sx_trim(line).empty();
    if (blank) scr.write_console(0, " Type EXIT to return to ZOLM\r\n");
    scr.flush();
    // The banner is written on the kit screen before suspending and again on stdout afterwards,
    // where the shell's own output appears.
    scr.suspend();
    if (blank) console_line(" Type EXIT to return to ZOLM\n");
    // An empty view starts the shell itself rather than running a command.
    const kit::ChildResult r = kit::run_user_command(blank ? std::string_view() : line);
    // A shell that could not start is named with the reason, on the screen
    // too, and stays in view until the key.
    const bool failed = r.how == kit::ChildResult::How::not_started;
    if (failed) {
        const std::string shell = kit::get_env("SHELL").value_or("");
        const std::string why = " The shell " + (shell.empty() ? std::string("/bin/sh") : shell) +
                                " could not be started: " + (r.message.empty() ? "no reason given" : r.message);
        console_line(why + "\n");
        scr.write_console(0, why + "\r\n");
    }
    // Only a shell opened by a blank line that started normally returns without waiting for a key.
    if (!blank || failed) {
        // The command's output stays in view until the key.
        if (discard_first) scr.discard_keys();
        console_line(std::string(after_text));
        scr.write_console(0, after_text);
        scr.wait_answer_key();
        // Keys pressed after the answer key are dropped as well.
        scr.discard_keys();
    }
    scr.resume();
    scr.set_window_attr(0, whole.attr);
    scr.restore(saved);
}

void SXDOSCMD(kit::ImageSpan screen) {
    kit::Screen& scr = sx_kit();
    SXVIEWC& c = sxviewc();
    kit::ScreenImage saved{};
    scr.save(saved);
    // Doscmd is fixed-size and blank-padded, so it is trimmed before use.
    const std::string last(sx_trim(std::string_view(c.Doscmd.data(), c.Doscmd.size())));
    // A stored "." means the last answer was blank, so the field is offered empty.
    std::string command = last.starts_with(".") ? std::string() : last;
    for (;;) {
        std::int32_t value = 0;
        int function = 0, key = 0;
        SXINPSTR("DOS Command>", command, value, kCommandField, 1, function, key);
        if (function == fn::kEscape) {
            scr.restore(saved);
            return;
        }
        // Help keys are refused and the question is asked again.
        if (QISHELP(function)) {
            SXBADKEY(key, function);
            continue;
        }
        break;
    }
    const std::string_view typed = sx_trim(command);
    // The answer is cut to the size of Doscmd. A blank answer is kept as ".", and the rest of the
    // field is filled with blanks below.
    const std::string keep = typed.empty() ? std::string(".") : std::string(typed.substr(0, c.Doscmd.size()));
    c.Doscmd.fill(' ');
    keep.copy(c.Doscmd.data(), keep.size());
    run_typed_command(typed, "Press any key to return to ZOLM...", true, sxscreen().attr(kText), saved);
    // The caller's image receives the screen as restored by run_typed_command.
    scr.save(screen);
    std::string drive, directory;
    GETCWD(' ', drive, directory);
    if (!put_text(pcstuff().CWD, drive + directory)) SXERR("Current directory too long for CWD: " + directory);
}

}  // namespace zolm
