#include "dataentry/screens/kitext.h"

#include <algorithm>

#include "flib/runtime/base/reset.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/folderlist.h"
#include "platform/kit/widgets/lineedit.h"

namespace zolm::ki {

namespace ck = curses::key;

EditModes& edit_modes() {
    static EditModes modes;
    return modes;
}
const LibraryReset edit_modes_joins{[] { edit_modes() = EditModes{}; }};

std::string chext(std::string_view path, std::string_view ext) {
    std::string out(path);
    // The type is the file's own: a "." in a folder's name is not one.
    const auto own = out.find_last_of("\\/:");
    const std::size_t from = own == std::string::npos ? 0 : own + 1;
    const auto dot = out.find('.', from);
    if (dot != std::string::npos && dot != from) out.resize(dot);
    out += ext;
    return out;
}

int fncheck(std::string& name) {
    std::string s = name;
    s.resize(kit::trim_right(s).size());
    if (s.empty()) {
        name.clear();
        return -1;
    }
    const auto sep = [](char c) { return c == '\\' || c == '/'; };
    std::string out;
    int result = 0;
    // The directories before the last separator are the user's own ("/" or
    // "\" separated, absolute or relative, "." and ".."): kept as typed, a
    // doubled separator dropped.
    const std::size_t last = s.find_last_of("\\/");
    const std::size_t from = last == std::string::npos ? 0 : last + 1;
    for (std::size_t i = 0; i < from; ++i) {
        if (sep(s[i]) && !out.empty() && sep(out.back())) {
            result = 1;
            continue;
        }
        out += s[i];
    }
    // The file's own name, as long as the system takes: no blank, a ":"
    // only as the drive's; "." or ".." is a directory; from a "." on the
    // name is kept as typed.
    const std::string_view part = std::string_view(s).substr(from);
    if (part == "." || part == "..") {
        name = out + std::string(part);
        return result;
    }
    for (std::size_t i = from; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            out += s.substr(i);
            name = out;
            return 0;
        }
        if (c == ' ' || (c == ':' && i != 1)) {
            result = 1;
            continue;
        }
        out += c;
    }
    if (out.size() > 1 && sep(out.back())) {
        out.pop_back();
        result = 2;
    }
    name = out;
    return result;
}

std::vector<std::string> namelist(std::string_view pattern) {
    std::vector<std::string> out;
    for (kit::ListedFile& f : kit::list_folder(pattern, {.stems = true}).files) {
        std::string base = std::move(f.shown);
        if (base.size() < 10) base.resize(10, ' ');
        out.push_back(std::move(base));
    }
    return out;
}

void kibell(const Settings& s) {
    if (s.bell == 1) curses::beep();
}

namespace {

bool leaves_field(int k) {
    return k == ck::alt('S') || k == ck::kDown || k == ck::kUp || (k == ck::kPgDn && edit_modes().pgdn != 0);
}

// The loop both field editors share: a field that starts blank and takes
// characters at its end (Backspace and Left take the last one back); a
// text longer than the field shows its end, the cursor after it.
int field_entry(curses::Window* w, int row, int col, std::string& text, int maxlen, int kind, const Settings& s,
                bool digits, int shown = 0, bool letters = false) {
    const int width = shown > 0 ? shown : maxlen + 1;
    // One place more than the field holds: the cursor stands after a full
    // text, and the limit is checked here.
    kit::LineEdit edit("", static_cast<std::size_t>(std::max(maxlen, 0)) + 1);
    curses::wattrset(w, static_cast<std::uint8_t>(attribute(text_style(s, kind))));
    curses::curs_set(1);
    text.clear();
    for (;;) {
        curses::mvwaddnstr(w, row, col, edit.view(static_cast<std::size_t>(width)), width);
        curses::wmove(w, row, col + static_cast<int>(edit.cursor_column()));
        const int k = curses::wgetch(w);
        text = edit.text();
        if (k == ck::kEnter || k == ck::kLineFeed) return 1;
        // Tab leaves the field for the next one, as Down does.
        if (k == ck::kTab) {
            curses::ungetch(ck::kDown);
            return 1;
        }
        if (leaves_field(k)) {
            curses::ungetch(k);
            return 1;
        }
        if (k == ck::kEsc) return 0;
        if (k == ck::kBackspace || k == ck::kLeft) {
            edit.apply(kit::EditKey::backspace);
            continue;
        }
        const bool takes = digits ? (k >= '0' && k <= '9') : (k >= 32 && k <= 126) || (letters && k >= 128 && k <= 255);
        if (!takes) continue;
        if (static_cast<int>(edit.text().size()) >= maxlen) {
            kibell(s);
            continue;
        }
        edit.apply(kit::EditKey::character, static_cast<char>(k));
    }
}

}  // namespace

int getstr(curses::Window* w, int row, int col, std::string& text, int maxlen, int kind, const Settings& s, int shown,
           bool letters) {
    return field_entry(w, row, col, text, maxlen, kind, s, false, shown, letters);
}

long getnum(curses::Window* w, int row, int col, int maxdigits, int kind, const Settings& s, int& accepted) {
    std::string digits;
    accepted = field_entry(w, row, col, digits, maxdigits, kind, s, true);
    long n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

}  // namespace zolm::ki
