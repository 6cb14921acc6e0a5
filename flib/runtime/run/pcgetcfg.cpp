#include "flib/runtime/run/pcgetcfg.h"
#include "flib/runtime/base/intfield.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/overlay/overlay.h"

namespace zolm {

namespace {

constexpr std::string_view kCfgName = "ZOLM90.CFG";
// A configuration file is a few lines; anything larger is not one.
constexpr std::size_t kMaxCfgBytes = 64 * 1024;
// A value is at most 64 characters, but a directory or file name may be as
// long as the system takes.
constexpr std::size_t kCfgValueWidth = 64;

bool names_tag(std::string_view tag) {
    return tag == "INPPATH:" || tag == "OUTPATH:" || tag == "PLTPATH:" || tag == "SCRPATH:" || tag == "EDITINI:" ||
           tag == "PLOTINI:" || tag == "DATPATH:";
}

bool is_sep(char c) { return c == '/' || c == '\\'; }

// The drive and directory part of a file name ("" when it has none).
std::string directory_of(std::string_view name) {
    std::string drive, dir, base, type;
    FNSPLIT(name, drive, dir, base, type);
    return drive + dir;
}

// COUNT numbers of WIDTH-character fields, each followed by SKIP characters;
// a text shorter than the layout reads as blanks.
bool read_fields(std::string_view text, int width, int skip, std::span<std::int32_t> out, int count) {
    for (int i = 0; i < count && i < static_cast<int>(out.size()); ++i) {
        std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(width + skip);
        std::string_view f = at < text.size() ? text.substr(at, static_cast<std::size_t>(width)) : std::string_view{};
        auto v = int_field(f);
        if (!v) return false;
        out[static_cast<std::size_t>(i)] = *v;
    }
    return true;
}

// Whether the text holds a field of WIDTH characters at AT that is not
// all blank.
bool field_given(std::string_view text, std::size_t at, std::size_t width) {
    if (at >= text.size()) return false;
    return text.substr(at, width).find_first_not_of(' ') != std::string_view::npos;
}

// A directory setting: a separator is added after its last character.
template <std::size_t N>
bool set_path(Name<N>& field, std::string value) {
    // A final "\" ends a DOS-style directory, unless a folder has that very
    // name ("/home/u/draft\").
    if (!value.empty() && (!is_sep(value.back()) || (value.back() == '\\' && kit::is_directory(value)))) {
        // Keep the separator the value itself uses.
        bool dos = value.find('\\') != std::string::npos && value.find('/') == std::string::npos;
        value += dos ? '\\' : '/';
    }
    return put_text(field, value);
}

template <std::size_t N>
bool set_type(Text<N>& field, const std::string& value) {
    if (value.empty() || value.front() != '.') return false;
    return put_text(field, value);
}

// Whether the tag is one of the file's.
bool known_tag(std::string_view tag) {
    static constexpr std::string_view kTags[] = {
        "PRINTER:", "INPTYPE:", "OUTTYPE:", "PLTTYPE:", "SCRTYPE:", "INPPATH:", "OUTPATH:", "PLTPATH:",
        "SCRPATH:", "EDITINI:", "PLOTINI:", "COLORS :", "SETRUN :", "DATPATH:", "DATTYPE:"};
    return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
}

// Applies one tagged value; false when the tag is unknown or the value bad.
bool apply_setting(std::string_view tag, const std::string& value) {
    PCSTUFF& s = pcstuff();
    PCSTUFX& x = pcstufx();
    if (tag == "PRINTER:") return put_text(s.PRINTER, value);
    if (tag == "INPTYPE:") return set_type(s.INPTYPE, value);
    if (tag == "OUTTYPE:") return set_type(s.OUTTYPE, value);
    if (tag == "PLTTYPE:") return set_type(s.PLTTYPE, value);
    if (tag == "SCRTYPE:") return set_type(s.SCRTYPE, value);
    if (tag == "INPPATH:") return set_path(s.INPPATH, value);
    if (tag == "OUTPATH:") return set_path(s.OUTPATH, value);
    if (tag == "PLTPATH:") return set_path(s.PLTPATH, value);
    if (tag == "SCRPATH:") return set_path(s.SCRPATH, value);
    if (tag == "EDITINI:") return put_text(s.EDITINI, pc_file_setting_read(value));
    if (tag == "PLOTINI:") return put_text(s.PLOTINI, pc_file_setting_read(value));
    if (tag == "COLORS :") {
        std::array<std::int32_t, 7> attrs{};
        if (!read_fields(value, 3, 5, attrs, 7)) return false;
        // Each of the seven attributes is there, and is an attribute byte:
        // a line cut short or a blank field would give black on black.
        for (std::size_t i = 0; i < attrs.size(); ++i) {
            if (!field_given(value, i * 8, 3) || attrs[i] < 0 || attrs[i] > 255) return false;
        }
        return put_text(s.COLORS, value);
    }
    if (tag == "SETRUN :") {
        std::array<std::int32_t, 8> words{};
        if (!read_fields(value, 2, 6, words, 8)) return false;
        // The five run settings are each there and a choice number (1
        // "Prompt", 0 no default); the last three words are nobody's.
        static constexpr std::array<int, 5> kChoices = {2, 3, 3, 4, 3};
        for (std::size_t i = 0; i < kChoices.size(); ++i) {
            if (!field_given(value, i * 8, 2) || words[i] < 0 || words[i] > kChoices[i]) return false;
        }
        for (std::size_t i = 0; i < 8; ++i) s.SETRUN[i] = static_cast<std::int16_t>(words[i]);
        return true;
    }
    if (tag == "DATPATH:") return set_path(x.DATPATH, value);
    if (tag == "DATTYPE:") return set_type(x.DATTYPE, value);
    return false;
}

std::string current_directory_setting() {
    std::string drive, cwd;
    GETCWD(' ', drive, cwd);
    if (cwd.empty()) return "./";
    return cwd;
}

std::string program_directory_setting(const std::string& cwd) {
    std::string dir = overlay::ExecutableDirectory().string();
    // The system's own name: a final "\" is part of a folder's name.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (dir.empty()) return cwd;
    return dir;
}

void clear_warning_rows() { console_line(""); }

CfgErrorTold& config_told() {
    static CfgErrorTold told = CfgErrorTold::wait;
    return told;
}

// The format error of the configuration read last, for the run's listing.
std::optional<std::array<std::string, 2>>& config_note() {
    static std::optional<std::array<std::string, 2>> note;
    return note;
}

// The same note in one line, for a message line.
std::string& config_note_line() {
    static std::string line;
    return line;
}

// A run's notes are its own: the next run tells only its own file's.
const LibraryReset kConfigToldReset{[] {
    config_told() = CfgErrorTold::wait;
    config_note().reset();
    config_note_line().clear();
}};

void format_error(const CfgFormatError& e, std::string_view dir) {
    const std::string where = "Line #: " + std::to_string(e.line) + "  Tag: " + kit::shown_text(e.tag);
    pc_standard_settings(dir);
    const std::string cfg = trimmed(pcstuff().CFGFILE);
    config_note() = std::array<std::string, 2>{"Format error in ZOLM Configuration File: " + kit::shown_text(cfg),
                                               where + ".  The run uses the standard settings."};
    config_note_line() = kit::shown_text(cfg.substr(cfg.find_last_of("/\\") + 1)) + ": " + (*config_note())[1];
    // A program that tells the note its own way keeps it for that.
    if (config_told() == CfgErrorTold::by_caller || config_told() == CfgErrorTold::warnings_by_caller) return;
    clear_warning_rows();
    // The tag is the file's bytes: shown as text, never sent to the terminal.
    console_line("Format error in ZOLM Configuration File: " + kit::shown_text(trimmed(pcstuff().CFGFILE)));
    console_line(where);
    console_line(" ");
    console_line("Program will use standard settings.");
    // Only a person at a screen can press the key; without one the program
    // goes on with the standard settings at once.
    if (config_told() != CfgErrorTold::wait || !run_has_screen()) return;
    console_line("Press any key to continue...");
    console_wait_key();
}

// The configuration file found is no configuration (what is words): the
// standard settings, and the note that the file is left as it is, told as
// a format error is.
void left_as_it_is(const std::string& what, std::string_view dir) {
    const std::string file = kit::shown_text(trimmed(pcstuff().CFGFILE));
    pc_standard_settings(dir);
    config_note() =
        std::array<std::string, 2>{"Left as it is: " + file + " is " + what + ".",
                                   "It is no ZOLM Configuration File.  The run uses the standard settings."};
    if (config_told() == CfgErrorTold::by_caller || config_told() == CfgErrorTold::warnings_by_caller) return;
    clear_warning_rows();
    console_line((*config_note())[0]);
    console_line(" ");
    console_line("Program will use standard settings.");
    if (config_told() != CfgErrorTold::wait || !run_has_screen()) return;
    console_line("Press any key to continue...");
    console_wait_key();
}

// ZOLMCFG names a file the run cannot use: the warning (the variable and
// its value; what is wrong; what the program does), and the run goes on
// with the standard settings. A program that tells its notes itself keeps
// it for that; otherwise a person at a screen reads it and presses a key,
// and without a screen nobody can press one.
void named_file_unused(const std::string& shown, const std::string& what, const std::string& then) {
    const std::string first = "WARNING: Environment Name ZOLMCFG = " + shown;
    if (config_told() == CfgErrorTold::warnings_by_caller) {
        config_note() = std::array<std::string, 2>{first, what + "  The run uses the standard settings."};
        // The variable and the file it names: the file's own name alone
        // would read as the configuration file of the folder.
        config_note_line() = "ZOLMCFG = " + shown + " " + (*config_note())[1];
        return;
    }
    clear_warning_rows();
    console_line(first);
    console_line("         " + what);
    if (!run_has_screen()) {
        console_line("         " + then);
        return;
    }
    console_line("         " + then + "  Press any key to continue...");
    console_wait_key();
}

// The file's text, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& name) {
    auto local = kit::resolve_name(name);
    if (!local) return std::nullopt;
    // Room for a byte-order mark, which does not count, and one byte more:
    // a text past the limit is told as such.
    return kit::read_regular_file(*local, kMaxCfgBytes + 4);
}

bool exists(const std::string& name) { return kit::resolve_name(name).has_value(); }

// The directory of the configuration file in use, when it is not the
// current directory (a relative name there means the same either way).
std::string config_directory() {
    const std::string dir = directory_of(trimmed(pcstuff().CFGFILE));
    return dir == trimmed(pcstuff().CWD) ? std::string() : dir;
}

// Whether a name is relative: no leading separator and no drive letter.
bool relative_name(std::string_view name) {
    if (name.empty() || is_sep(name.front())) return false;
    return !(name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])));
}

}  // namespace

std::string pc_file_setting_read(std::string_view value) {
    if (!relative_name(value)) return std::string(value);
    return config_directory() + std::string(value);
}

std::string pc_file_setting_written(std::string_view name) {
    // A relative name is one in the current directory.
    if (relative_name(name)) return config_directory().empty() ? std::string(name) : "CWD:" + std::string(name);
    const std::string dir = directory_of(trimmed(pcstuff().CFGFILE));
    if (dir.empty() || name.size() <= dir.size() || !name.starts_with(dir)) return std::string(name);
    const std::string_view rest = name.substr(dir.size());
    // A rest the reader would take for a prefix or a whole name stays whole.
    if (!relative_name(rest) || rest.starts_with("CWD:") || rest.starts_with("HOME:")) return std::string(name);
    return std::string(rest);
}

void pc_standard_settings(std::string_view dir) {
    PCSTUFF& s = pcstuff();
    std::string d(kit::trim_right(dir, " \r"));
    put_text(s.PRINTER, "PRN");
    put_text(s.INPTYPE, ".INP");
    put_text(s.OUTTYPE, ".OUT");
    put_text(s.PLTTYPE, ".PLT");
    put_text(s.SCRTYPE, ".TMP");
    s.INPPATH = s.HOME;
    s.OUTPATH = s.HOME;
    s.PLTPATH = s.HOME;
    s.SCRPATH = s.HOME;
    put_text(s.COLORS, kStandardColors);
    put_text(s.EDITINI, d + "ZOLMEDIT.CFG");
    put_text(s.PLOTINI, d + "ZOLMPLOT.CFG");
    s.INFILE.fill(' ');
    s.OUTFILE.fill(' ');
    s.SETRUN = {2, 2, 2, 2, 0, 0, 0, 0};
    pcstufx().DATPATH.fill(' ');
    pcstufx().DATTYPE.fill(' ');
}

std::optional<CfgFormatError> pc_read_config(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // A text larger than a configuration file can be is read up to its
    // limit: the line that runs past it is the one in error, named by its
    // number and tag as any other.
    const bool oversize = text.size() > kMaxCfgBytes;
    const std::string_view past = oversize ? text.substr(kMaxCfgBytes) : std::string_view{};
    if (oversize) text = text.substr(0, kMaxCfgBytes);
    const std::string home = trimmed(pcstuff().HOME);
    int number = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++number;
        if (oversize && nl == std::string_view::npos) {
            std::string tag(line.substr(0, std::min<std::size_t>(8, line.size())));
            tag.resize(8, ' ');
            return CfgFormatError{number, tag};
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '#') continue;
        std::string tag(line.substr(0, std::min<std::size_t>(8, line.size())));
        tag.resize(8, ' ');
        std::string value =
            line.size() > 8 ? std::string(kit::trim_right(std::string_view(line).substr(8), " \r")) : std::string{};
        if (value.size() > (names_tag(tag) ? kit::kMaxPathName : kCfgValueWidth)) return CfgFormatError{number, tag};
        // A file name after "CWD:" stays relative to the current directory.
        bool in_cwd = false;
        if (value.starts_with("CWD:")) {
            value.erase(0, 4);
            in_cwd = tag == "EDITINI:" || tag == "PLOTINI:";
        }
        if (value.starts_with("HOME:")) value = home + value.substr(5);
        // A setting left blank keeps its standard value; a line that names
        // no setting of the file (one cut to its first characters) is an
        // error, as a bad value is.
        if (value.find_first_not_of(' ') == std::string::npos) {
            if (known_tag(tag) || tag.find_first_not_of(' ') == std::string::npos) continue;
            return CfgFormatError{number, tag};
        }
        if (in_cwd) {
            if (!put_text(tag == "EDITINI:" ? pcstuff().EDITINI : pcstuff().PLOTINI, value))
                return CfgFormatError{number, tag};
            continue;
        }
        if (!apply_setting(tag, value)) return CfgFormatError{number, tag};
    }
    if (oversize) {
        // The limit fell on a line's end: the next line is past it.
        std::string tag(past.substr(0, std::min<std::size_t>(8, past.find('\n'))));
        tag.resize(8, ' ');
        return CfgFormatError{number + 1, tag};
    }
    return std::nullopt;
}

bool pc_read_colors(std::string_view text, std::span<std::int32_t> colors, std::int32_t count) {
    return read_fields(text, 3, 5, colors, count);
}

void pc_derive_work_names() {
    PCSTUFF& s = pcstuff();
    put_text(s.Initfile, "ZOLMINIT.INI");
    put_text(s.Xoutfile, trimmed(s.OUTPATH) + "ZOLMOUT&" + trimmed(s.OUTTYPE));
    put_text(s.Runfile, trimmed(s.SCRPATH) + "ZOLMRUN&" + trimmed(s.SCRTYPE));
}

void pc_dump_pcstuff() {
    const PCSTUFF& s = pcstuff();
    console_line("");
    console_line(" /PCSTUFF/ Common Block (built " + full_text(s.BUILDDATE) + "):");
    console_line(" PGMID:   " + full_text(s.PGMID));
    console_line(" CFGFILE: " + full_text(s.CFGFILE));
    console_line(" CWD:     " + full_text(s.CWD));
    console_line(" HOME:    " + full_text(s.HOME));
    console_line(" Initfile:" + full_text(s.Initfile));
    console_line(" Xoutfile:" + full_text(s.Xoutfile));
    console_line(" Runfile: " + full_text(s.Runfile));
    console_line(" PGMPATH: " + full_text(s.PGMPATH));
    console_line(" PRINTER: " + full_text(s.PRINTER));
    console_line(" INPUT  : " + full_text(s.INPPATH) + "*" + full_text(s.INPTYPE));
    console_line(" OUTPUT : " + full_text(s.OUTPATH) + "*" + full_text(s.OUTTYPE));
    console_line(" PLOT   : " + full_text(s.PLTPATH) + "*" + full_text(s.PLTTYPE));
    console_line(" SCRATCH: " + full_text(s.SCRPATH) + "*" + full_text(s.SCRTYPE));
    console_line(" COLORS : " + full_text(s.COLORS));
    console_line(" EDITINI: " + full_text(s.EDITINI));
    console_line(" PLOTINI: " + full_text(s.PLOTINI));
    std::string setrun = " SETRUN : ";
    for (auto w : s.SETRUN) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%4d", static_cast<int>(w));
        setrun += buf;
    }
    console_line(setrun);
    console_line(" Press any key to continue...");
}

std::optional<std::array<std::string, 2>> pc_config_note() { return config_note(); }

std::string pc_config_note_line() { return config_note() ? config_note_line() : std::string(); }

void pc_config_error_told(CfgErrorTold told) { config_told() = told; }

void PCGETCFG(std::span<std::int32_t> colors, std::int32_t count) {
    PCSTUFF& s = pcstuff();
    config_note().reset();
    pcstufx().DATPATH.fill(' ');
    pcstufx().DATTYPE.fill(' ');
    const std::string cwd = current_directory_setting();
    put_text(s.CWD, cwd);
    s.HOME = s.CWD;
    const std::string pgmpath = program_directory_setting(cwd);
    put_text(s.PGMPATH, pgmpath);
    pc_standard_settings(pgmpath);

    bool missing = false, refused = false;
    std::string settings_dir = pgmpath;
    std::optional<std::string> text;
    put_text(s.CFGFILE, cwd + std::string(kCfgName));
    if (exists(cwd + std::string(kCfgName))) {
        text = read_file(cwd + std::string(kCfgName));
    } else if (auto env = kit::get_env("ZOLMCFG"); env && !env->empty()) {
        if (!put_text(s.CFGFILE, *env)) {
            named_file_unused(
                kit::shown_text(*env),
                "names a configuration file longer than " + std::to_string(kit::kMaxPathName) + " characters.",
                "Program will use standard settings.");
            missing = true;
            put_text(s.CFGFILE, pgmpath + std::string(kCfgName));
        } else if (const auto other = kit::not_configuration(*env)) {
            // Another of the package's files, or a person's, is never taken
            // for the configuration: it is left as it is, and no writer
            // writes settings over it.
            named_file_unused(kit::shown_text(trimmed(s.CFGFILE)), "is " + *other + ": left as it is.",
                              "Program will use standard settings.");
            settings_dir = directory_of(trimmed(s.CFGFILE));
            pc_standard_settings(settings_dir);
            refused = true;
        } else if (!exists(*env)) {
            named_file_unused(kit::shown_text(trimmed(s.CFGFILE)), "defines a nonexistent configuration file.",
                              "Program will create it.");
            missing = true;
            settings_dir = directory_of(trimmed(s.CFGFILE));
            pc_standard_settings(settings_dir);
        } else {
            text = read_file(*env);
        }
    }
    if (!missing && !text && !refused) {
        if (exists(pgmpath + std::string(kCfgName)) && (text = read_file(pgmpath + std::string(kCfgName)))) {
            put_text(s.CFGFILE, pgmpath + std::string(kCfgName));
        } else if (auto found = kit::find_on_path(kCfgName);
                   found && found->size() <= kit::kMaxPathName && (text = read_file(*found))) {
            put_text(s.CFGFILE, *found);
        } else {
            put_text(s.CFGFILE, pgmpath + std::string(kCfgName));
            missing = true;
            pc_standard_settings(pgmpath);
        }
    }
    if (text) {
        if (auto e = pc_read_config(*text)) {
            // A file found by the configuration's name that holds no
            // configuration at all is a person's: said so, and left as it is.
            if (const auto other = kit::not_configuration(trimmed(s.CFGFILE))) left_as_it_is(*other, settings_dir);
            else format_error(*e, settings_dir);
        }
    }
    pc_derive_work_names();
    if (pcunits().ndebug() > 2) {
        if (missing) console_line("-- No CFG file found --");
        pc_dump_pcstuff();
        console_wait_key();
    }
    pc_read_colors(full_text(s.COLORS), colors, count);
}

}  // namespace zolm
