#include "dataentry/commands/kistart.h"

#include "dataentry/screens/kiopen.h"
#include "dataentry/screens/kioption.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kiset.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"

namespace zolm::ki {

namespace ck = curses::key;

namespace {

const Menu kOpening{27,
                    10,
                    24,
                    24,
                    {" Resume last session     ", " Open a data file        ", " Create a new data file  ",
                     " Verify a data file      ", " Quit                    "},
                    {ck::F(10), ck::alt('O'), ck::alt('N'), ck::alt('V'), ck::alt('Q')},
                    0,
                    0};

void touch(const StartContext& c) {
    curses::touchwin(c.data);
    curses::wrefresh(c.data);
}

// The name on line 2 of the settings file; nothing when the file or
// either of its first two lines is missing.
std::optional<std::string> last_session(const std::string& path) {
    kit::SourceStream in(kit::open_read_source(path));
    std::string first, second;
    if (!in || !std::getline(in, first) || !std::getline(in, second)) return std::nullopt;
    // The whole name: a data file's path may be longer than the line's 79
    // characters of old.
    // Control characters and bytes of 128 and above at the end go.
    while (!second.empty()) {
        const auto c = static_cast<unsigned char>(second.back());
        if (c >= 32 && c < 128) break;
        second.pop_back();
    }
    return second;
}

}  // namespace

const Menu& openmenu_items() { return kOpening; }

void openmenu(Settings& s, const std::string& settings_path, const StartContext& c) {
    for (;;) {
        bool verify = false;
        const int key = chooser(kOpening, s) == 0 ? ck::kEsc : curses::getch();
        const int debug = c.debug ? *c.debug : 0;
        if (debug == 1) debugout("opening menu");
        std::optional<DataFile> f;
        int mode = kExistingFile;
        if (key == ck::kEsc || key == ck::alt('Q')) {
            curses::curs_set(1);
            curses::wattrset(curses::stdscr(), 7);
            curses::wmove(curses::stdscr(), 0, 0);
            curses::wclrtobot(curses::stdscr());
            curses::refresh();
            return;
        }
        if (key == ck::alt('V') || key == ck::alt('O')) {
            verify = key == ck::alt('V');
            touch(c);
            f = openlist(s, verify);
            touch(c);
        } else if (key == ck::F(10)) {
            // A session ended in this run wrote its file's name to the working
            // directory's settings file, which need not be the one read at start.
            const auto here = kit::resolve_name(std::string("./") + kSettingsFile);
            const auto name = last_session(here ? *here : settings_path);
            if (!name) {
                kibell(s);
                msgbox(" The file from the last session is not in this     directory.", s);
                touch(c);
            } else {
                f = openname(*name, s);
            }
        } else if (key == ck::alt('N')) {
            touch(c);
            f = createfile(c.data, s);
            touch(c);
            mode = kNewFile;
        }
        if (f && c.session) c.session(*f, s, mode);
        if ((c.debug ? *c.debug : 0) > 1) debugout("opening menu");
    }
}

}  // namespace zolm::ki
