/*
 * Finds and opens data-entry definition files with the .DCH extension. A file can be reached by a
 * given name, by a name typed or picked from a directory listing, or by creating a new file. The
 * open paths read the definitions through readfile, which calls getchk. A new file gets an empty
 * .DCH written first, then its definitions through putchk. The result is empty when the person
 * cancels, the name does not resolve or a write fails.
 */
#include "dataentry/kiopen.h"

#include "dataentry/kidch.h"
#include "dataentry/kiport.h"
#include "dataentry/kitext.h"
#include "dataentry/kiwin.h"
#include "platform/kit/names.h"
#include "platform/kit/rewrite.h"

namespace zolm::ki {

namespace {

// Only trailing blanks go; an all-blank string gives an empty one.
std::string rtrim(std::string_view s) {
    const auto end = s.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

// Reads the definition file into a new record; a damaged file is named in
// a message box and the record keeps what was read.
DataFile readfile(std::string name, const Settings& s) {
    DataFile f;
    f.name = std::move(name);
    if (auto st = getchk(f); !st) msgbox(st.message, s);
    // Cleared after reading, so the definitions count as unchanged even when getchk reported
    // damage partway through.
    f.changed = 0;
    return f;
}

}  // namespace

std::optional<DataFile> openname(std::string_view name, const Settings& s) {
    const std::string n = rtrim(name);
    if (n.empty()) {
        kibell(s);
        return std::nullopt;
    }
    // A name with no .DCH file behind it gives no file from this function.
    if (!kit::resolve_name(n + ".DCH")) return std::nullopt;
    return readfile(n, s);
}

std::optional<std::string> choosefile(const Settings& s) {
    std::string typed;
    if (askline(7, 10, 40, "Enter file name or directory name:", typed, 24, s) != 1) return std::nullopt;
    if (fncheck(typed) > 0) msgbox("File name is modified because of error.", s);
    if (!typed.empty() && kit::resolve_name(typed + ".dch")) return typed;
    std::string dir = typed.substr(0, typed.find_first_of("*."));
    const std::string pattern = dir.empty() ? "*.dch" : dir + "/*.dch";
    const auto names = namelist(pattern);
    if (names.empty()) {
        msgbox(" The system cannot find data entry files.", s);
        return std::nullopt;
    }
    curses::curs_set(0);
    auto chosen =
        filelist(names, 5, 5, "            Data File List               ", "   Arrow keys to select data file,       ",
                 "   PgDn or PgUp to scroll, <Enter>       ", "   to open file, <Esc> to cancel.        ", 41, dir, s);
    if (!chosen) return std::nullopt;
    const std::string name = rtrim(*chosen);
    // The picked name is joined to the listed directory so the file is read from where it was
    // found.
    return dir.empty() ? name : dir + "/" + name;
}

std::optional<DataFile> openlist(const Settings& s, bool verify) {
    auto name = choosefile(s);
    if (!name) return std::nullopt;
    DataFile f = readfile(*name, s);
    // Only the verify flag is set here; the record still counts as unchanged.
    if (verify) f.verify = 1;
    return f;
}

std::optional<DataFile> createfile(curses::Window* main, const Settings& s) {
    DataFile f;
    if (newfile(main, f, s) != 1) return std::nullopt;
    // The name is cut at its first '.' and its trailing blanks, so "survey.dch" gives "survey".
    f.name = rtrim(f.name.substr(0, f.name.find('.')));
    // The empty definition file stands until the first one is written
    // over it (and kept as the previous copy).
    if (auto st = kit::rewrite_file(f.name + ".DCH", std::string_view()); !st) {
        msgbox(st.message, s);
        return std::nullopt;
    }
    // A new file starts with no cases, moving forward and not verifying, before its definitions
    // are first written.
    f.no_cases = 1;
    f.changed = 1;
    f.direction = 1;
    f.verify = 0;
    int state = 0;
    getport(f, state, nullptr, static_cast<int>(f.vars.size()));
    f.selection.assign(kSelectionWidth, ' ');
    f.checks.clear();
    if (auto st = putchk(f); !st) {
        msgbox(st.message, s);
        return std::nullopt;
    }
    // Marked unchanged only once putchk has written the definitions.
    f.changed = 0;
    return f;
}

}  // namespace zolm::ki
