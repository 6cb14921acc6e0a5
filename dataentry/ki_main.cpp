// The data-entry program ki: the settings, the screen, the three session
// windows and the opening menu, set up in one place. Arguments are not
// read.
#include <memory>
#include <span>
#include <string>

#include "dataentry/commands/kisession.h"
#include "dataentry/commands/kistart.h"
#include "dataentry/screens/kidraw.h"
#include "dataentry/screens/kimenu.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kiwork.h"
#include "platform/curses/curses.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/screen/screen.h"
#include "platform/overlay/overlay.h"

namespace {

using namespace zolm;

// The screen as it was at start, kept in a work file of its own in the
// temporary directory while the program runs; deleted however the program
// ends.
ki::ScreenCopy& screen_copy() {
    static ki::ScreenCopy f;
    return f;
}

void keep_screen_copy() {
    const kit::ScreenImage image = curses::scr_image();
    // A failure is of no matter: nothing reads the copy back.
    (void)screen_copy().write(
        std::string_view(reinterpret_cast<const char*>(image.data()), image.size() * sizeof(image[0])));
}

// The session on an open data file, over the three session windows made
// at start. The run state (autosave) lasts for the whole run.
struct Program {
    ki::KiWindows windows;
    ki::RunState run;
};

Program& program() {
    static Program p;
    return p;
}

void run_session(ki::DataFile& f, ki::Settings& s, int mode) {
    const kit::Status st = ki::session_loop(f, s, program().windows, mode, program().run);
    if (!st) ki::msgbox(st.message, s);
}

}  // namespace

int main() {
    kit::start_program();
    std::string dir = overlay::ExecutableDirectory().string();
    ki::set_program_dir(dir);
    curses::initscr();
    keep_screen_copy();

    ki::Settings settings;
    std::string settings_path;
    ki::loadset(settings, settings_path, dir);
    // Work files of runs that were killed outright, in the work folder and
    // of the type the settings name (the screen copies in the temporary
    // directory went at the kit's start sweep).
    ki::sweep_work_files(settings.workext, settings.workdir);

    curses::wclear(curses::stdscr());
    curses::refresh();
    curses::curs_set(1);
    program().windows = ki::makewins(settings);

    ki::StartContext start;
    start.data = program().windows.data;
    start.session = run_session;
    start.debug = &program().run.debug;
    ki::openmenu(settings, settings_path, start);

    screen_copy().remove();
    curses::endwin();
    kit::close_screen();
    return 0;
}
