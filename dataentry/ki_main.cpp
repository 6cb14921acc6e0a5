// The data-entry program ki: the settings, the screen, the three session
// windows and the opening menu, set up in one place. Arguments are not
// read.
#include <memory>
#include <span>
#include <string>

#include "dataentry/kimenu.h"
#include "dataentry/kistart.h"
#include "dataentry/kiwin.h"
#include "platform/curses/curses.h"
#include "platform/kit/scratch.h"
#include "platform/kit/screen.h"
#include "platform/overlay/overlay.h"

namespace {

using namespace zolm;

// The screen as it was at start, kept in a scratch file while the program
// runs; deleted at exit, however the program ends.
std::unique_ptr<kit::ScratchFile>& screen_copy() {
    static std::unique_ptr<kit::ScratchFile> f;
    return f;
}

void keep_screen_copy() {
    auto f = std::make_unique<kit::ScratchFile>();
    if (!f->create("scr", ".tmp")) return;  // a failure is of no matter
    const kit::ScreenImage image = curses::scr_image();
    f->file().write(std::as_bytes(std::span(image)));
    screen_copy() = std::move(f);
}

// The session windows: status (rows 0-1, title colours), data (rows 2-22,
// data colours) and keys (rows 23-24, title colours).
struct Windows {
    curses::Window *status, *data, *keys;
};

Windows make_windows(const ki::Settings& s) {
    Windows w{curses::newwin(2, 80, 0, 0), curses::newwin(21, 80, 2, 0), curses::newwin(2, 80, 23, 0)};
    const auto clear = [&](curses::Window* win, const ki::ColorPair& p) {
        curses::wattrset(win, static_cast<std::uint8_t>(ki::attribute(p)));
        curses::werase(win);
        curses::wrefresh(win);
    };
    clear(w.status, s.title_normal);
    clear(w.data, s.data_normal);
    clear(w.keys, s.title_normal);
    return w;
}

// Where the session plugs in: until it does, an open data file gets a note.
void run_session(ki::DataFile& f, ki::Settings& s, int mode) { ki::msgbox("Keying cases is not available yet.", s); }

}  // namespace

int main() {
    std::string dir = overlay::ExecutableDirectory().string();
    ki::set_program_dir(dir);
    curses::initscr();
    keep_screen_copy();

    ki::Settings settings;
    std::string settings_path;
    ki::loadset(settings, settings_path, dir);

    curses::wclear(curses::stdscr());
    curses::refresh();
    curses::curs_set(1);
    const Windows w = make_windows(settings);

    ki::StartContext start;
    start.data = w.data;
    start.session = run_session;
    ki::openmenu(settings, settings_path, start);

    screen_copy().reset();
    curses::endwin();
    kit::close_screen();
    return 0;
}
