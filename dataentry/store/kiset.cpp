#include "dataentry/store/kiset.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

namespace {

// Foreground table: code 10 is never produced, position 15 is black again.
constexpr std::array<int, 16> kFore{0x0000, 0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700,
                                    0x0800, 0x0900, 0x0B00, 0x0C00, 0x0D00, 0x0E00, 0x0F00, 0x0000};

// Blanks, tabs and the other control characters (a carriage return left
// inside a line) separate words; none of them belongs in a name.
bool blank(char c) {
    // The cast to unsigned char keeps bytes above 127 from comparing as negative, so UTF-8 bytes
    // in a name are not taken for blanks.
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 127;
}

// Up to max integers from the start of a line; the scan stops at the first
// character that is not part of a number.
std::vector<int> scan_ints(std::string_view line, std::size_t max) {
    std::vector<int> out;
    std::size_t at = 0;
    while (out.size() < max) {
        while (at < line.size() && blank(line[at])) ++at;
        std::size_t from = at;
        // A leading '+' is stepped over here because std::from_chars does not accept it; a '-' is
        // parsed as part of the number. For example, " +12 7x" gives {12, 7} and then stops at
        // 'x'.
        if (at < line.size() && line[at] == '+') from = ++at;
        int v = 0;
        const auto [end, ec] = std::from_chars(line.data() + from, line.data() + line.size(), v);
        // A field that does not parse ends the scan, so read_settings leaves that field and every
        // later field unchanged.
        if (ec != std::errc()) break;
        out.push_back(v);
        at = static_cast<std::size_t>(end - line.data());
    }
    return out;
}

// The first blank-free word of a line.
std::string_view first_word(std::string_view line, std::size_t max) {
    std::size_t at = 0;
    while (at < line.size() && blank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !blank(line[end]) && end - at < max) ++end;
    return line.substr(at, end - at);
}

}  // namespace

int colorword(int number, int half) {
    // For example, with number 0x9A and half 1 the low four bits give kFore[10] = 0x0B00. With
    // half 0, bits 4 to 6 give 1, so the result is 0x1000 and bit 7 is dropped. Any other half
    // returns 2.
    if (half == 1) return kFore[static_cast<std::size_t>(number & 15)];
    if (half == 0) return ((number & 0xF0) >> 4 & 7) * 0x1000;
    return 2;
}

void setcolors(Settings& s, int c1, int c2, int c3, int c4, int c5) {
    auto pair = [](int c) { return ColorPair{colorword(c, 1), colorword(c, 0)}; };
    s.title_normal = pair(c1);
    s.data_normal = pair(c2);
    s.data_select = pair(c3);
    s.menu_normal = pair(c4);
    s.title_select = s.menu_select = pair(c5);
}

std::optional<int> colornumber(const ColorPair& p) {
    // The first match in loop order is returned. Because kFore maps positions 0 and 15 to the same
    // word, a pair set from 15 comes back as 0. A foreground word that is not in the table, such
    // as 0x0A00, gives nullopt.
    for (int fore = 0; fore < 16; ++fore)
        for (int back = 0; back < 8; ++back)
            if (colorword(back * 16 + fore, 1) == p.fore && colorword(back * 16 + fore, 0) == p.back)
                return back * 16 + fore;
    return std::nullopt;
}

const ColorPair& text_style(const Settings& s, int style) {
    switch (style) {
        case 0:
            return s.data_normal;
        case 1:
            return s.data_select;
        case 2:
            return s.menu_normal;
        case 4:
            return s.title_normal;
        case 5:
            return s.title_select;
        default:
            // Style 3 and any value not listed fall through to menu_select.
            return s.menu_select;
    }
}

const ColorPair& window_style(const Settings& s, int style) {
    if (style == 0) return s.data_normal;
    if (style == 1) return s.menu_normal;
    return s.title_normal;
}

// The result is the background bits 12 to 14 times 16 plus the foreground bits 8 to 11.
int attribute(const ColorPair& p) { return ((p.back >> 12) & 7) * 16 + ((p.fore >> 8) & 15); }

void read_settings(std::string_view text, Settings& s) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    // At most five lines are taken. A trailing '\r' is removed so CRLF files read the same, and
    // each line is cut to 79 characters.
    while (!text.empty() && lines.size() < 5) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line.substr(0, 79));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    if (lines.empty()) return;
    const auto v = scan_ints(lines[0], 14);
    int* fields[14] = {&s.bell,
                       &s.keys,
                       &s.data_select.fore,
                       &s.data_select.back,
                       &s.data_normal.fore,
                       &s.data_normal.back,
                       &s.title_select.fore,
                       &s.title_select.back,
                       &s.title_normal.fore,
                       &s.title_normal.back,
                       &s.menu_select.fore,
                       &s.menu_select.back,
                       &s.menu_normal.fore,
                       &s.menu_normal.back};
    for (std::size_t i = 0; i < v.size(); ++i) *fields[i] = v[i];
    if (lines.size() < 3) return;
    // A work directory longer than its field is not taken.
    if (const auto dir = first_word(lines[2], kMaxWorkDir + 1); dir.size() <= kMaxWorkDir) s.workdir = dir;
    if (lines.size() < 4) return;
    // An extension longer than kMaxWorkExt is cut short, not refused. An empty extension, or one
    // containing '/', leaves workext as it was.
    if (const auto ext = first_word(lines[3], kMaxWorkExt); !ext.empty() && ext.find('/') == std::string_view::npos)
        s.workext = ext;
    if (lines.size() < 5) return;
    if (const auto c = scan_ints(lines[4], 5); c.size() == 5) setcolors(s, c[0], c[1], c[2], c[3], c[4]);
}

std::string format_settings(const Settings& s, std::string_view name) {
    std::ostringstream out;
    const int fields[14] = {s.bell,
                            s.keys,
                            s.data_select.fore,
                            s.data_select.back,
                            s.data_normal.fore,
                            s.data_normal.back,
                            s.title_select.fore,
                            s.title_select.back,
                            s.title_normal.fore,
                            s.title_normal.back,
                            s.menu_select.fore,
                            s.menu_select.back,
                            s.menu_normal.fore,
                            s.menu_normal.back};
    // The fourteen numbers are written separated by single spaces, in the order read_settings
    // assigns them.
    for (int i = 0; i < 14; ++i) out << (i ? " " : "") << fields[i];
    out << '\n' << name << '\n' << s.workdir << '\n' << s.workext << '\n';
    // Line 5 overrides line 1 when it is read, so it is written only when
    // it gives back the same colours.
    const auto c1 = colornumber(s.title_normal), c2 = colornumber(s.data_normal), c3 = colornumber(s.data_select),
               c4 = colornumber(s.menu_normal), c5 = colornumber(s.title_select);
    if (c1 && c2 && c3 && c4 && c5 && s.menu_select == s.title_select)
        out << *c1 << ' ' << *c2 << ' ' << *c3 << ' ' << *c4 << ' ' << *c5;
    out << '\n';
    return out.str();
}

void loadset(Settings& s, std::string& path, const std::string& program_dir, const std::string& working_dir) {
    s = Settings{};
    path.clear();
    // The working directory is tried first, so its file takes precedence. Empty directories, and
    // directories whose file cannot be resolved or opened, pass on to the next one.
    for (const auto& dir : {working_dir, program_dir}) {
        if (dir.empty()) continue;
        const auto found = kit::resolve_name(dir + "/" + kSettingsFile);
        if (!found) continue;
        const auto src = kit::open_read_source(*found);
        if (!src) continue;
        // A read that fails part way keeps what came before it.
        std::string text(16384, '\0');
        text.resize(src->read(text.data(), text.size()));
        // path is set only for the file that was read. If no file is found, path stays empty and s
        // keeps the defaults set above.
        path = *found;
        read_settings(text, s);
        return;
    }
}

kit::Status saveset(std::string_view name, const Settings& s, const std::string& working_dir) {
    // resolve_name lets an existing file be rewritten under its resolved name; the plain target is
    // used when nothing is found.
    const std::string target = working_dir + "/" + kSettingsFile;
    const auto found = kit::resolve_name(target);
    // The settings file is the program's own: a link planted under its
    // name is replaced, never written through.
    return kit::rewrite_own_file(found ? *found : target, format_settings(s, name));
}

}  // namespace zolm::ki
