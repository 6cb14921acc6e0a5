#include "dataentry/screens/kiopen.h"

#include <algorithm>

#include "dataentry/logic/kidatafile.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/names.h"

namespace zolm::ki {

namespace {

// The messages and bells of the data-file routines go to the settings'
// message boxes and bell.
struct ShownEnv {
    const Settings& s;
    ExprEnv env;
    explicit ShownEnv(const Settings& settings) : s(settings) { env.bell_on = settings.bell == 1; }
    ~ShownEnv() { showenv(env, s); }
};

}  // namespace

std::optional<DataFile> openname(std::string_view name, const Settings& s) {
    ShownEnv shown(s);
    return opendata(name, shown.env);
}

std::optional<std::string> choosefile(const Settings& s) {
    std::string typed;
    // The field is 24 columns wide; a path of the user's may be as long as
    // the system takes, and scrolls in it.
    if (askline(7, 10, 40, "Enter file name or directory name:", typed, static_cast<int>(kit::kMaxPathName), s, 25) !=
        1)
        return std::nullopt;
    // A directory's name may end with its separator ("../"): only a name
    // that had to lose a character of its own is an error.
    // An existing directory is taken as typed, whatever its name holds.
    if (!isdirname(typed) && fncheck(typed) == 1) msgbox("File name is modified because of error.", s);
    FileList list;
    int found = 0;
    {
        ShownEnv shown(s);
        found = dchlist(typed, list, shown.env);
    }
    if (found == 1) return list.chosen;
    if (found != 2) return std::nullopt;
    std::vector<std::string> items;
    for (std::string name : list.shown) {
        if (name.size() < 10) name.resize(10, ' ');
        items.push_back(std::move(name));
    }
    curses::curs_set(0);
    auto chosen = filelist(items, 5, 5, "            Data File List               ",
                           "   Arrow keys to select data file,       ", "   PgDn or PgUp to scroll, <Enter>       ",
                           "   to open file, <Esc> to cancel.        ", 41, list.dir, s);
    if (!chosen) return std::nullopt;
    const std::string name(kit::trim_right(*chosen));
    const auto at = std::find(list.shown.begin(), list.shown.end(), name);
    if (at == list.shown.end()) return std::nullopt;
    return dchname(list, static_cast<std::size_t>(at - list.shown.begin()));
}

std::optional<DataFile> openlist(const Settings& s, bool verify) {
    auto name = choosefile(s);
    if (!name) return std::nullopt;
    ShownEnv shown(s);
    return openchosen(*name, verify, shown.env);
}

std::optional<DataFile> createfile(curses::Window* main, const Settings& s) {
    DataFile asked;
    if (newfile(main, asked, s) != 1) return std::nullopt;
    DataFile f;
    if (auto st = makedata(asked.name, static_cast<int>(asked.vars.size()), f); !st) {
        msgbox(st.message, s);
        return std::nullopt;
    }
    return f;
}

}  // namespace zolm::ki
