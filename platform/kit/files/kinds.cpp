#include "platform/kit/files/kinds.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kit/base/intfield.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"

namespace zolm::kit {

namespace {

// How much of a file the probes read: a listing's heading may follow a few
// console lines.
constexpr std::size_t kProbeBytes = 16384;

using Bytes = std::vector<std::uint8_t>;

Bytes head_of(const std::string& path, struct stat& st) {
    Bytes out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        out.resize(kProbeBytes);
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
    }
    ::close(fd);
    return out;
}

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The leading marker of the package's record framing: n = 1..4 bytes (the
// low two bits of the first), little-endian, holding 4 * length + n - 1.
// Returns the marker's size, 0 when the bytes end first.
int leading_marker(const Bytes& b, std::uint64_t& length) {
    if (b.empty()) return 0;
    const int n = (b[0] & 3) + 1;
    if (b.size() < static_cast<std::size_t>(n)) return 0;
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[static_cast<std::size_t>(i)];
    length = v >> 2;
    return n;
}

// A save file: its first record is one word, -1.
bool save_file(const Bytes& b) {
    std::uint64_t length = 0;
    const int lead = leading_marker(b, length);
    return lead > 0 && length == 4 && b.size() >= static_cast<std::size_t>(lead) + 4 &&
           le32(b.data() + lead) == 0xFFFFFFFFu;
}

// A plot file: its first record is a plot's heading ("V2.0" or "$..$") or
// the end record ("$EOF").
bool plot_file(const Bytes& b) {
    std::uint64_t length = 0;
    const int lead = leading_marker(b, length);
    if (lead == 0 || length < 24 || b.size() < static_cast<std::size_t>(lead) + 24) return false;
    const std::uint8_t* r = b.data() + lead;
    const std::string_view word(reinterpret_cast<const char*>(r + 20), 4);
    if (le32(r + 8) == 9999) return word == "$EOF";
    return le32(r + 8) == 1 && le32(r) == le32(r + 4) && (word == "V2.0" || word == "$..$");
}

// A device plot file: the device's 8-byte signature "ZPLOT..." and then
// opcodes 0..18.
bool device_plot_file(const Bytes& b) {
    if (b.size() < 8 || std::string_view(reinterpret_cast<const char*>(b.data()), 5) != "ZPLOT") return false;
    for (std::size_t i = 5; i < 8; ++i)
        if (b[i] < '0' || b[i] > 'Z') return false;
    return b.size() == 8 || b[8] <= 18;
}

// A device driver: the device's signature, the header's length (word 5,
// at least 100 bytes) and the 256-byte pen table after it, the whole file;
// or the driver library, headers one after another (the next at the
// length the word gives).
bool device_driver(const Bytes& b, const struct stat& st) {
    if (b.size() < 10 || std::string_view(reinterpret_cast<const char*>(b.data()), 5) != "ZPLOT") return false;
    const std::size_t header = static_cast<std::size_t>(b[8] | b[9] << 8);
    const auto size = static_cast<std::size_t>(st.st_size);
    if (header < 100) return false;
    if (size == header + 256 || size == header) return true;
    return b.size() >= header + 5 && std::string_view(reinterpret_cast<const char*>(b.data()) + header, 5) == "ZPLOT";
}

// pageout's PostScript: the header and the comment that names its maker,
// as pageout writes them. A person's PostScript is a person's file.
bool pageout_postscript(const Bytes& b) {
    static constexpr std::string_view kOpening = "%!PS-Adobe-3.0\n%%Creator: pageout\n";
    return std::string_view(reinterpret_cast<const char*>(b.data()), b.size()).starts_with(kOpening);
}

// penout's HP-GL (for itself or an export of the plot program): its first
// pen, then instructions of two capitals with their numbers, each ended by
// ";", up to the first label (whose text may hold any letter) or the end
// of what the probe reads.
bool penout_hpgl(const Bytes& b) {
    std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    if (!text.starts_with("SP1;")) return false;
    text = text.substr(0, std::min({text.size(), text.find("LB"), std::size_t{512}}));
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ';' || c == ',' || c == '.' || c == '-' ||
               c == ' ' || c == '\n' || c == '\r';
    });
}

// A program or overlay: an ELF image.
bool program(const Bytes& b) { return b.size() >= 4 && b[0] == 0x7f && b[1] == 'E' && b[2] == 'L' && b[3] == 'F'; }

// The directory of the running program ("" when it cannot be told).
std::string program_directory() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    const std::string own(exe, static_cast<std::size_t>(n));
    return own.substr(0, std::max<std::size_t>(own.rfind('/'), 1));
}

// Whether the file real (links followed) lies in the directory of the
// running program, compared by device and inode.
bool in_program_directory(const std::string& real) {
    struct stat here {
    }, there{};
    const std::size_t slash = real.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : real.substr(0, slash == 0 ? 1 : slash);
    const std::string own = program_directory();
    if (own.empty()) return false;
    return ::stat(dir.c_str(), &there) == 0 && ::stat(own.c_str(), &here) == 0 && here.st_dev == there.st_dev &&
           here.st_ino == there.st_ino;
}

// The first line of a text file, its line end taken off.
std::string_view first_line(const Bytes& b) {
    std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// A portable file: its first line is a data set's count line (kind 1..4,
// a count, and four I4 items in columns 65..80).
bool portable_file(const Bytes& b) {
    const std::string_view line = first_line(b);
    if (line.size() < 8 || line.size() > 80) return false;
    std::string l(line);
    l.resize(80, ' ');
    long kind = 0, n = 0, v = 0;
    if (!int_field(std::string_view(l).substr(0, 4), kind) || kind < 1 || kind > 4) return false;
    if (!int_field(std::string_view(l).substr(4, 4), n) || n < 0) return false;
    for (std::size_t at = 64; at < 80; at += 4)
        if (!int_field(std::string_view(l).substr(at, 4), v)) return false;
    return true;
}

int le16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | b[at + 1] << 8); }

// A data entry definition file (.DCH): the data file's name (a length up to
// 20 and its letters), the number of variables (1..250), four counts and
// the case record's length.
bool definition_file(const Bytes& b) {
    if (b.size() < 2) return false;
    const int n = le16(b, 0);
    if (n < 0 || n > 20) return false;
    const std::size_t at = 2 + static_cast<std::size_t>(n);
    if (b.size() < at + 12) return false;
    const int vars = le16(b, at);
    return vars >= 1 && vars <= 250 && le16(b, at + 10) >= 1;
}

// A copy of a data entry definition under any name: the definition's
// head (above), the data file's name in letters, the counts of its cases
// and states, and a first variable as data entry writes it (name, long
// name and comment of at most 80 letters each, the missing flag and code,
// a width of 1..80 and a type of its four).
bool definition_copy(const Bytes& b) {
    if (!definition_file(b)) return false;
    const auto n = static_cast<std::size_t>(le16(b, 0));
    for (std::size_t i = 2; i < 2 + n; ++i)
        if (b[i] < 32 || b[i] == 127) return false;
    std::size_t at = 2 + n + 12;
    const auto text = [&](int limit, int least) {
        if (b.size() < at + 2) return false;
        const int len = le16(b, at);
        if (len < least || len > limit || b.size() < at + 2 + static_cast<std::size_t>(std::max(len, 0))) return false;
        at += 2 + static_cast<std::size_t>(std::max(len, 0));
        return true;
    };
    if (!text(80, 1) || !text(80, 0) || !text(80, 0)) return false;
    if (b.size() < at + 2) return false;
    at += 2;  // the missing flag
    if (!text(10, -1)) return false;
    if (b.size() < at + 10) return false;
    const int width = le16(b, at + 2), slot = le16(b, at + 4), type = le16(b, at + 8);
    return width >= 1 && width <= 80 && slot >= 0 && (type == 0 || type == 2 || type == 3 || type == 4);
}

// A listing: the heading of a run's listing, the banner of the statistical
// programs or the converter's title near its start.
bool listing(const Bytes& b) {
    const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    if (text.find('\0') != std::string_view::npos) return false;
    static constexpr std::array<std::string_view, 3> kMarks = {
        "ZOLM Instruction File   :", "*   ZOLM STATISTICAL SOFTWARE", " ZOLM IMPORT/EXPORT DATA FILES"};
    for (const std::string_view mark : kMarks) {
        const std::size_t at = text.find(mark);
        if (at != std::string_view::npos && (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\f')) return true;
    }
    return false;
}

// The package's settings files under any name, by their layouts: the
// program defaults (text: the heading the menu writes, or lines of its
// tags), the graphics settings (644 bytes: 222 of driver, device and font
// names, then the screen and plot-size records) and the editor's settings
// (a 478-byte head whose last word counts the macro records that follow,
// 82 bytes each, plus one).
bool program_settings(const Bytes& b) {
    const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    if (text.find('\0') != std::string_view::npos) return false;
    if (text.starts_with("# ZOLM Configuration File")) return true;
    static constexpr std::array<std::string_view, 15> kTags = {
        "SCRTYPE:", "SCRPATH:", "INPTYPE:", "INPPATH:", "OUTTYPE:", "OUTPATH:", "PLTTYPE:", "PLTPATH:",
        "PRINTER:", "DATTYPE:", "DATPATH:", "COLORS :", "EDITINI:", "PLOTINI:", "SETRUN :"};
    // Settings: three tagged lines, or a text of tagged lines only (a copy
    // of a few settings); a person's notes that mention a tag are text.
    int tagged = 0, other = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        const bool tag =
            std::any_of(kTags.begin(), kTags.end(), [&](std::string_view t) { return line.starts_with(t); });
        if (tag) ++tagged;
        else if (line.find_first_not_of(" \t\r\f") != std::string_view::npos) ++other;
        at = end + 1;
    }
    return tagged >= 3 || (tagged > 0 && other == 0);
}

// Data entry's settings (kidef.def) under any name: a first line of its
// fourteen numbers (the bell, the keys and six colour pairs), then the data
// file's name, the work directory, the work-file type of at most four
// letters and an optional line of five colour numbers: five lines at most.
bool entry_settings(const Bytes& b) {
    std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    if (text.find('\0') != std::string_view::npos || text.size() > 1024) return false;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    if (lines.size() < 4 || lines.size() > 5) return false;
    const auto numbers = [](std::string_view line) {
        int count = 0;
        for (std::size_t at = 0; at < line.size();) {
            at = line.find_first_not_of(' ', at);
            if (at == std::string_view::npos) break;
            const std::size_t end = std::min(line.find(' ', at), line.size());
            if (line.substr(at, end - at).find_first_not_of("0123456789") != std::string_view::npos) return -1;
            ++count;
            at = end;
        }
        return count;
    };
    return numbers(lines[0]) == 14 && lines[3].size() <= 4 && (lines.size() == 4 || numbers(lines[4]) <= 5);
}

bool graphics_settings(const Bytes& b, const struct stat& st) {
    constexpr std::size_t kSize = 644, kNames = 222;
    if (static_cast<std::size_t>(st.st_size) != kSize || b.size() != kSize) return false;
    const auto printable = [](std::uint8_t c) { return c >= 32 && c <= 126; };
    return std::all_of(b.begin(), b.begin() + kNames, printable) &&
           !std::all_of(b.begin() + kNames, b.end(), printable);
}

bool editor_settings(const Bytes& b, const struct stat& st) {
    constexpr std::size_t kHead = 478, kRecord = 82;
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size < kHead || (size - kHead) % kRecord != 0 || b.size() < kHead) return false;
    const int count = static_cast<std::uint16_t>(b[kHead - 2] | b[kHead - 1] << 8);
    return static_cast<std::size_t>(count) == (size - kHead) / kRecord + 1;
}

std::string_view base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
}

bool ends_nocase(std::string_view name, std::string_view ext) {
    return name.size() >= ext.size() && same_name_nocase(name.substr(name.size() - ext.size()), ext);
}

// The names of the files the package ships in its program directory beside
// its programs and settings: the drivers and their lists, the fonts, the
// help, the news and the batch driver. Every other file there is a person's
// or a run's (a listing, the data manager's output, the menu's files).
bool shipped_name(std::string_view base) {
    static constexpr std::array<std::string_view, 3> kTypes = {".DRV", ".FNT", ".HLP"};
    static constexpr std::array<std::string_view, 5> kNames = {"DRIVERS.LST", "DRIVERS.NDX", "NEWS.FIL", "ZOLMNEWS.FIL",
                                                               "zolm"};
    for (const std::string_view t : kTypes)
        if (ends_nocase(base, t)) return true;
    for (const std::string_view n : kNames)
        if (same_name_nocase(base, n)) return true;
    return false;
}

// The kinds a file's name gives: the package's settings files by their
// names, and the .KIA of a data file family whose .DCH is a definition,
// and the copy of the definition its saves keep (.DAK).
FileKind kind_by_name(const std::string& path) {
    static constexpr std::array<std::string_view, 6> kSettings = {"ZOLM90.CFG",   "ZOLMINIT.INI", "ZOLMPLOT.CFG",
                                                                  "ZOLMEDIT.CFG", "ZOLMEDIT.DEF", "KIDEF.DEF"};
    const std::string_view base = base_of(path);
    for (const std::string_view s : kSettings)
        if (same_name_nocase(base, s)) return FileKind::configuration;
    if (ends_nocase(base, ".KIA") || ends_nocase(base, ".DAK")) {
        if (const auto head = family_head(path)) {
            struct stat st {};
            if (definition_file(head_of(*head, st))) return FileKind::data_file;
        }
    }
    return FileKind::person;
}

std::string followed(const std::string& path);

// The package's own files by their names, whatever they hold, in any
// folder: the start-up file, a working folder's configuration, the run's
// log and lock, and the work files of the editor, a run and the plot
// program.
std::optional<std::string> own_file_words(std::string_view base) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kOwn = {{
        {"ZOLMINIT.INI", "the start-up file of the package"},
        {"ZOLM90.CFG", "the configuration file of the package"},
        {"ZOLM.LOG", "the run log of the package"},
        {"ZOLM.LCK", "the run lock of the package"},
        {"ZOLMEDIT.TMP", "a work file of the package"},
        {"ZOLMRUN&.TMP", "a work file of the package"},
        {"ZOLMPLOT&.TMP", "a work file of the package"},
    }};
    for (const auto& [name, words] : kOwn)
        if (same_name_nocase(base, name)) return std::string(words);
    return std::nullopt;
}

// The settings files of the package's programs by their standard names, in
// any folder: the graphics and editor settings, the editor's macros, data
// entry's settings and the menu's hand-over to data entry.
bool settings_name(std::string_view base) {
    static constexpr std::array<std::string_view, 5> kNames = {"ZOLMPLOT.CFG", "ZOLMEDIT.CFG", "ZOLMEDIT.DEF",
                                                               "KIDEF.DEF", "KIDEF.KI"};
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view n) { return same_name_nocase(base, n); });
}

// The directory part of a path, "." when it has none.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Whether two local paths name one place: the same folder (links followed)
// and names that differ at most in case, so that a file not made yet is
// known too.
bool same_place(const std::string& a, const std::string& b) {
    if (!same_name_nocase(base_of(a), base_of(b))) return false;
    struct stat sa {
    }, sb{};
    return ::stat(folder_of(a).c_str(), &sa) == 0 && ::stat(folder_of(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether real (links followed) is one of the settings files a
// configuration names (its EDITINI: and PLOTINI: lines): the working
// folder's, the one ZOLMCFG names and the program directory's, whichever
// of them a program may read. A relative name there is taken in the
// configuration's folder, and one after "CWD:" in the working folder, as
// the programs take them.
bool configured_settings(const std::string& real) {
    std::vector<std::string> configs;
    if (const auto here = resolve_name("ZOLM90.CFG")) configs.push_back(*here);
    if (const char* named = std::getenv("ZOLMCFG"); named != nullptr && *named != '\0') {
        if (const auto there = local_name(named)) configs.push_back(*there);
    }
    if (const std::string dir = program_directory(); !dir.empty()) configs.push_back(dir + "/ZOLM90.CFG");
    for (const std::string& cfg : configs) {
        struct stat st {};
        const Bytes b = head_of(cfg, st);
        const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            if (!line.starts_with("EDITINI:") && !line.starts_with("PLOTINI:")) continue;
            line.remove_prefix(8);
            line = trim_right(trim_left(line, " \t"), " \t\r");
            if (line.empty() || line.starts_with("HOME:")) continue;
            std::string name(line);
            if (name.starts_with("CWD:")) name.erase(0, 4);
            else if (name.front() != '/') name = folder_of(cfg) + "/" + name;
            const auto named = local_name(name);
            if (named && same_place(followed(*named), real)) return true;
        }
    }
    return false;
}

// The other names of a file with hard links, in its own directory.
std::vector<std::string> sibling_names(const std::string& path, const struct stat& st) {
    std::vector<std::string> out;
    if (st.st_nlink < 2) return out;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = dir + "/" + e->d_name;
        struct stat other {};
        if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0'))) continue;
        if (::lstat(name.c_str(), &other) == 0 && other.st_ino == st.st_ino && other.st_dev == st.st_dev &&
            base_of(name) != base_of(path))
            out.push_back(name);
        if (out.size() >= 16) break;
    }
    ::closedir(d);
    return out;
}

std::string followed(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string out(real);
    ::free(real);
    return out;
}

// The name a write through the link path would make or replace, its links
// followed one by one (a dangling one too), the text of each taken beside
// the link; nothing when path is no link.
std::optional<std::string> link_end(const std::string& path) {
    std::string at = path;
    bool linked = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::vector<char> buf(4096);
        const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) break;
        const std::string to(buf.data(), static_cast<std::size_t>(n));
        const std::size_t slash = at.rfind('/');
        at = to.front() == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
        linked = true;
    }
    if (!linked) return std::nullopt;
    return at;
}

struct Identity {
    unsigned long long device, inode;
    auto operator<=>(const Identity&) const = default;
};

std::mutex g_reading_mutex;

std::multiset<Identity>& reading() {
    static auto& files = *new std::multiset<Identity>;  // never destroyed: a file may be marked at exit
    return files;
}

}  // namespace

namespace {

constexpr std::array<std::pair<FileKind, std::string_view>, 8> kHoldWords = {{
    {FileKind::save_file, "save-file"},
    {FileKind::portable_file, "portable-file"},
    {FileKind::plot_file, "plot-file"},
    {FileKind::device_plot_file, "device-plot-file"},
    {FileKind::postscript, "postscript"},
    {FileKind::hpgl, "hpgl"},
    {FileKind::data_file, "data-file"},
    {FileKind::listing, "listing"},
}};

}  // namespace

std::string hold_word(FileKind kind) {
    for (const auto& [k, word] : kHoldWords)
        if (k == kind) return std::string(word);
    return {};
}

FileKind held_kind(std::string_view word) {
    for (const auto& [k, w] : kHoldWords)
        if (w == word) return k;
    return FileKind::none;
}

FileKind file_kind(const std::string& path) {
    struct stat st {};
    const std::string real = followed(path);
    const Bytes b = head_of(real, st);
    if (b.empty()) {
        if (::stat(real.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return FileKind::none;
        return FileKind::person;
    }
    if (program(b)) return FileKind::program;
    if (device_driver(b, st)) return FileKind::device_driver;
    if (save_file(b)) return FileKind::save_file;
    if (plot_file(b)) return FileKind::plot_file;
    if (device_plot_file(b)) return FileKind::device_plot_file;
    if (pageout_postscript(b)) return FileKind::postscript;
    if (penout_hpgl(b)) return FileKind::hpgl;
    if (definition_file(b) && ends_nocase(base_of(real), ".DCH")) return FileKind::data_file;
    if (definition_copy(b)) return FileKind::data_file;
    if (listing(b)) return FileKind::listing;
    if (portable_file(b)) return FileKind::portable_file;
    for (const std::string& name : std::vector<std::string>{path, real}) {
        if (const FileKind k = kind_by_name(name); k != FileKind::person) return k;
    }
    for (const std::string& name : sibling_names(real, st)) {
        if (const FileKind k = kind_by_name(name); k != FileKind::person) return k;
        if (definition_file(b) && ends_nocase(base_of(name), ".DCH")) return FileKind::data_file;
    }
    if (program_settings(b) || entry_settings(b) || graphics_settings(b, st) || editor_settings(b, st))
        return FileKind::configuration;
    if (shipped_name(base_of(real)) && in_program_directory(real)) return FileKind::program_file;
    return FileKind::person;
}

std::string kind_words(FileKind kind) {
    switch (kind) {
        case FileKind::none:
            return "no file";
        case FileKind::person:
            return "a person's file";
        case FileKind::save_file:
            return "a save file of the package";
        case FileKind::portable_file:
            return "a portable file of the package";
        case FileKind::plot_file:
            return "a plot file of the package";
        case FileKind::device_plot_file:
            return "a device plot file of the package";
        case FileKind::postscript:
            return "PostScript of the package (pageout's)";
        case FileKind::hpgl:
            return "HP-GL of the package (penout's)";
        case FileKind::data_file:
            return "a data file of the package's data entry";
        case FileKind::listing:
            return "a listing of the package";
        case FileKind::configuration:
            return "a settings file of the package";
        case FileKind::device_driver:
            return "a device driver of the package";
        case FileKind::program:
            return "a program file of the package";
        case FileKind::program_file:
            return "a file of the package's program directory";
        case FileKind::text:
            return "text";
    }
    return "a file of the package";
}

bool kind_takes(FileKind have, FileKind writes) {
    if (have == FileKind::none || have == writes || have == FileKind::person) return true;
    // The set-up writes its settings and the drivers it makes into the
    // program directory; no writer replaces a program.
    if (writes == FileKind::configuration && (have == FileKind::device_driver || have == FileKind::program_file))
        return true;
    if (have == FileKind::program || have == FileKind::device_driver || have == FileKind::program_file) return false;
    // Text a person edits or saves may go onto a listing or settings.
    return writes == FileKind::text && (have == FileKind::listing || have == FileKind::configuration);
}

namespace {

// Text a person saves never goes onto a file one of this program's writers
// holds (the run's own listing, the save file it writes): that writer
// would go on writing into the file the text replaced. A work file of this
// program (the run file the text is handed on in) is the program's own.
std::optional<std::string> held_for_another_writer(const std::string& shown, const std::string& path, FileKind writes) {
    if (writes != FileKind::text || is_work_file(path) || !held_by_this_program(path)) return std::nullopt;
    return shown + " is in use by this program itself: nothing was written";
}

// own_file of name, or of the name a link there stands for, made yet or not.
std::optional<std::string> own_by_name(const std::string& name, FileKind writes) {
    if (auto own = own_file(name, writes)) return own;
    if (const auto end = link_end(local_name(name).value_or(name))) return own_file(*end, writes);
    return std::nullopt;
}

// The package's own files a writer of settings never writes, by name or by
// the name a link there stands for, made yet or not: the run's log and
// lock and the work files (the start-up file and a folder's configuration
// are settings).
std::optional<std::string> run_file_by_name(const std::string& name) {
    const auto run_file = [](const std::string& n) -> std::optional<std::string> {
        const std::string_view base = base_of(n);
        if (same_name_nocase(base, "ZOLMINIT.INI") || same_name_nocase(base, "ZOLM90.CFG")) return std::nullopt;
        return own_file_words(base);
    };
    const std::string named = local_name(name).value_or(name);
    if (auto own = run_file(named)) return own;
    if (const auto end = link_end(named)) return run_file(*end);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> own_refusal(const std::string& shown, const std::string& path, FileKind writes) {
    if (auto held = held_for_another_writer(shown, path, writes)) return held;
    // A file this program owns (its work file, a name it gives itself) is
    // its own to write, and so is a name it holds itself (the hardcopy work
    // file); a link under a name it holds while it writes it (a save file,
    // a data file) is not: it may lead to one of the package's files. The
    // settings writers write the settings files, but never the run's files.
    if (is_work_file(path) || replaces_links(path)) return std::nullopt;
    if (owned_work_file(path) && !link_end(path)) return std::nullopt;
    if (writes == FileKind::configuration) {
        if (const auto run = run_file_by_name(path)) return shown + " is " + *run + ": nothing was written";
        return std::nullopt;
    }
    const auto own = own_by_name(path, writes);
    if (own) return shown + " is " + *own + ": nothing was written";
    return std::nullopt;
}

std::optional<std::string> held_refusal(const std::string& shown, const std::string& path, FileKind writes) {
    // A name of a data file's family that data entry has open (NAME.KIA,
    // .DAK, .BAK beside the NAME.DCH it holds, a copy it keeps or not) is
    // that data file's, made yet or not: data entry holds it for as long
    // as the person works, so no other writer waits for it.
    if (writes != FileKind::data_file) {
        if (const auto head = family_head(path))
            if (const auto holder = find_holder(*head))
                return shown + " is " + kind_words(FileKind::data_file) + " (" + holder->message() +
                       "): nothing was written";
    }
    // A file another program holds as one of the package's kinds is of that
    // kind before it holds a byte of it (a listing its run has not written
    // to yet): refused at once, never waited for.
    if (const auto holder = find_holder(path); holder && !kind_takes(holder->holds, writes))
        return shown + " is " + kind_words(holder->holds) + " (" + holder->message() + "): nothing was written";
    return std::nullopt;
}

std::optional<std::string> kind_refusal(const std::string& shown, const std::string& path, FileKind writes) {
    if (is_being_read(path)) return shown + " is the file being read: nothing was written";
    if (auto held = held_for_another_writer(shown, path, writes)) return held;
    const FileKind have = file_kind(path);
    if (!kind_takes(have, writes)) {
        // The package's own settings files by their names (the start-up
        // file, a folder's configuration) are said as what they are.
        if (have == FileKind::configuration && own_file_words(base_of(followed(path))))
            if (auto own = own_refusal(shown, path, writes)) return own;
        // One another program holds is said with its holder.
        if (auto held = held_refusal(shown, path, writes)) return held;
        return shown + " is " + kind_words(have) + ": nothing was written";
    }
    // A name of a data file's family that data entry has open, not made
    // yet, is that data file's; a file another program holds as one of the
    // package's kinds is of that kind before it holds a byte of it (a
    // listing its run has not written to yet): refused at once, never
    // waited for.
    if (have == FileKind::none)
        if (auto held = held_refusal(shown, path, writes)) return held;
    if (have == FileKind::person) {
        if (const auto holder = find_holder(path); holder && !kind_takes(holder->holds, writes))
            return shown + " is " + kind_words(holder->holds) + " (" + holder->message() + "): nothing was written";
    }
    // The text a person edits in a settings file goes back into it (a name
    // asked for text is refused a settings file before: write_refusal).
    if (writes == FileKind::text && have == FileKind::configuration) return std::nullopt;
    return own_refusal(shown, path, writes);
}

std::optional<std::string> own_file(const std::string& name, FileKind writes) {
    // The start-up file a program is started with, a folder's configuration
    // and the run's and editor's files are the package's own, there or not:
    // the menu removes an old start-up file and writes its own before each
    // run, and the configuration is written only by the menu's settings.
    const std::string named = local_name(name).value_or(name);
    if (auto own = own_file_words(base_of(named))) return own;
    if (is_work_file(named)) return "a work file of the package";
    // The settings files, there or not, for every writer but the settings
    // writers: by their standard names, and those the working folder's
    // configuration names.
    if (writes != FileKind::configuration) {
        if (settings_name(base_of(named))) return kind_words(FileKind::configuration);
        if (configured_settings(followed(resolve_name(name).value_or(named))))
            return kind_words(FileKind::configuration);
    }
    // The files shipped in the program directory, there or not (a name
    // that differs from the file's only in case is the same file to the
    // readers): only the set-up writes there.
    if (writes != FileKind::configuration) {
        const std::string real = followed(resolve_name(name).value_or(named));
        if (shipped_name(base_of(real)) && in_program_directory(real)) return kind_words(FileKind::program_file);
    }
    return std::nullopt;
}

std::optional<std::string> write_refusal(const std::string& name, FileKind writes) {
    if (const auto own = own_by_name(name, writes))
        return local_name(name).value_or(name) + " is " + *own + ": nothing was written";
    if (const auto named = local_name(name))
        if (auto held = held_for_another_writer(*named, *named, writes)) return held;
    const auto local = resolve_name(name);
    if (!local) return std::nullopt;
    if (const auto holder = find_holder(*local)) return holder->message() + ": nothing was written";
    // A name given for text is never one of the package's settings, as a
    // name given for a listing is not: only the text read from a settings
    // file is written back into it, with no name asked.
    if (writes == FileKind::text && !is_being_read(*local) && file_kind(*local) == FileKind::configuration)
        return *local + " is " + kind_words(FileKind::configuration) + ": nothing was written";
    return kind_refusal(*local, *local, writes);
}

std::optional<std::string> not_settings(const std::string& name) {
    if (const auto own = own_by_name(name, FileKind::configuration)) return own;
    const auto local = resolve_name(name);
    if (!local) return std::nullopt;
    const FileKind kind = file_kind(*local);
    if (kind == FileKind::configuration || kind == FileKind::none) return std::nullopt;
    if (kind != FileKind::person) return kind_words(kind);
    struct stat st {};
    const Bytes head = head_of(followed(*local), st);
    if (head.empty() || std::find(head.begin(), head.end(), std::uint8_t{0}) != head.end()) return std::nullopt;
    return kind_words(FileKind::person);
}

namespace {

// A person's text under the name of a program's binary settings: lines of
// characters, blanks and tabs (UTF-8 among them), at least one ended. The
// editor's settings hold 16-bit numbers, bytes no text has; the plot
// program's begin with 222 characters of names and no line end. A text
// without a line end may be either cut short, or written over by a stray
// command: it stays damaged settings.
bool person_text(const Bytes& b) {
    const auto text = [](std::uint8_t c) { return (c >= 32 && c != 127) || c == '\t' || c == '\n' || c == '\r'; };
    return std::all_of(b.begin(), b.end(), text) && std::find(b.begin(), b.end(), std::uint8_t{'\n'}) != b.end();
}

}  // namespace

std::optional<std::string> not_settings(const std::string& name, SettingsOf mine) {
    if (auto other = not_settings(name)) return other;
    const std::string named = local_name(name).value_or(name);
    const auto local = resolve_name(name);
    // A link stands for the file it leads to, made yet or not.
    const std::string real = followed(local.value_or(named));
    static constexpr std::string_view kEditor = "the editor's settings file",
                                      kGraphics = "the plot program's settings file",
                                      kEntry = "data entry's settings file";
    const std::string_view base = base_of(real);
    const auto named_as = [&](std::string_view standard) {
        return same_name_nocase(base, standard) || same_name_nocase(base_of(named), standard);
    };
    if (named_as("ZOLMEDIT.DEF")) return std::string("the editor's standard settings");
    if (named_as("KIDEF.DEF") || named_as("KIDEF.KI")) return std::string(kEntry);
    if (mine == SettingsOf::editor && named_as("ZOLMPLOT.CFG")) return std::string(kGraphics);
    if (mine == SettingsOf::graphics && named_as("ZOLMEDIT.CFG")) return std::string(kEditor);
    if (!local) return std::nullopt;
    struct stat st {};
    const Bytes head = head_of(real, st);
    if (head.empty()) return std::nullopt;
    if (program_settings(head)) return std::string("the configuration file of the package");
    if (entry_settings(head)) return std::string(kEntry);
    if (mine == SettingsOf::editor && graphics_settings(head, st)) return std::string(kGraphics);
    if (mine == SettingsOf::graphics && editor_settings(head, st)) return std::string(kEditor);
    if (person_text(head)) return kind_words(FileKind::person);
    return std::nullopt;
}

bool same_settings_file(const std::string& a, const std::string& b) {
    if (a.find_first_not_of(' ') == std::string::npos || b.find_first_not_of(' ') == std::string::npos) return false;
    const auto real = [](const std::string& n) {
        const std::string named = local_name(n).value_or(n);
        const std::string path = resolve_name(n).value_or(named);
        if (const auto end = link_end(path)) return followed(*end);
        return followed(path);
    };
    return same_place(real(a), real(b));
}

std::optional<std::string> not_configuration(const std::string& name) {
    const std::string named = local_name(name).value_or(name);
    const std::string_view base = base_of(named);
    // The configuration's own name is the configuration's; every other of
    // the package's own names, there or not, is another file's.
    if (!same_name_nocase(base, "ZOLM90.CFG")) {
        if (const auto own = own_file(name, FileKind::text)) return own;
    }
    const auto local = resolve_name(name);
    if (!local) return std::nullopt;
    struct stat st {};
    const Bytes head = head_of(followed(*local), st);
    const FileKind kind = file_kind(*local);
    if (kind == FileKind::none) return std::nullopt;
    if (kind != FileKind::configuration && kind != FileKind::person) return kind_words(kind);
    // Another program's settings by their layouts under any name.
    if (kind == FileKind::configuration && !program_settings(head) &&
        (entry_settings(head) || graphics_settings(head, st) || editor_settings(head, st)))
        return kind_words(kind);
    // A text of the configuration's lines, damaged or not, is one; a file
    // with not one of them among lines of its own is a person's.
    std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.starts_with("# ZOLM Configuration File")) return std::nullopt;
    static constexpr std::array<std::string_view, 15> kTags = {
        "SCRTYPE:", "SCRPATH:", "INPTYPE:", "INPPATH:", "OUTTYPE:", "OUTPATH:", "PLTTYPE:", "PLTPATH:",
        "PRINTER:", "DATTYPE:", "DATPATH:", "COLORS :", "EDITINI:", "PLOTINI:", "SETRUN :"};
    bool other = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (std::any_of(kTags.begin(), kTags.end(), [&](std::string_view t) { return line.starts_with(t); }))
            return std::nullopt;
        if (!line.starts_with('#') && line.find_first_not_of(" \t\r\f") != std::string_view::npos) other = true;
    }
    if (!other) return std::nullopt;
    return kind_words(FileKind::person);
}

ReadingFile::ReadingFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    marked_ = true;
    std::lock_guard<std::mutex> hold(g_reading_mutex);
    reading().insert({device_, inode_});
}

ReadingFile::~ReadingFile() {
    if (!marked_) return;
    std::lock_guard<std::mutex> hold(g_reading_mutex);
    const auto it = reading().find({device_, inode_});
    if (it != reading().end()) reading().erase(it);
}

bool is_being_read(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    std::lock_guard<std::mutex> hold(g_reading_mutex);
    return reading().count({st.st_dev, st.st_ino}) != 0;
}

}  // namespace zolm::kit
