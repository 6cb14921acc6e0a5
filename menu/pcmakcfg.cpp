#include "menu/pcmakcfg.h"

#include <array>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/settingslock.h"

namespace zolm {
namespace {

// A two-column integer (I2): asterisks when it does not fit.
std::string i2(int n) {
    if (n < -9 || n > 99) return "**";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2d", n);
    return buf;
}

}  // namespace

std::string pc_format_config(const kit::DateTime& when) {
    const PCSTUFF& s = pcstuff();
    const PCSTUFX& x = pcstufx();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d at %02d:%02d:%02d", when.month % 100, when.day % 100,
                  when.year % 100, when.hour % 100, when.minute % 100, when.second % 100);
    std::string out = "# ZOLM Configuration File created: " + std::string(stamp) + "\n";
    // Values are written without their trailing blanks; the reader pads.
    auto line = [&](std::string_view tag, const std::string& value) { out += std::string(tag) + value + "\n"; };
    auto unless_blank = [&](std::string_view tag, const std::string& value) {
        if (!value.empty()) line(tag, value);
    };
    // A path that is the current directory is the standard one: it is left
    // out, so that the file means the directory of each later run rather
    // than the one it was written from.
    const std::string home = trimmed(s.HOME);
    auto path = [&](std::string_view tag, const std::string& value) {
        if (value != home) unless_blank(tag, value);
    };
    unless_blank("SCRTYPE:", trimmed(s.SCRTYPE));
    path("SCRPATH:", trimmed(s.SCRPATH));
    unless_blank("INPTYPE:", trimmed(s.INPTYPE));
    path("INPPATH:", trimmed(s.INPPATH));
    unless_blank("OUTTYPE:", trimmed(s.OUTTYPE));
    path("OUTPATH:", trimmed(s.OUTPATH));
    unless_blank("PLTTYPE:", trimmed(s.PLTTYPE));
    path("PLTPATH:", trimmed(s.PLTPATH));
    line("PRINTER:", trimmed(s.PRINTER));
    unless_blank("DATTYPE:", trimmed(x.DATTYPE));
    path("DATPATH:", trimmed(x.DATPATH));
    line("COLORS :", trimmed(s.COLORS));
    // The settings files by the configuration file are named relative to it.
    line("EDITINI:", pc_file_setting_written(trimmed(s.EDITINI)));
    line("PLOTINI:", pc_file_setting_written(trimmed(s.PLOTINI)));
    static constexpr std::array<std::string_view, 8> kLabels = {"Input ", "Output", "Rmode ", "Vmode ",
                                                                "Omode ", "Unused", "Unused", "Unused"};
    std::string setrun;
    for (std::size_t i = 0; i < 8; ++i) setrun += i2(s.SETRUN[i]) + std::string(kLabels[i]);
    line("SETRUN :", setrun);
    return out;
}

namespace {

// The settings of a configuration text by key: the tag, or "SETRUN n" for
// each of the eight run settings; a setting the text leaves out is empty.
using Settings = std::map<std::string, std::string>;

constexpr std::string_view kSetrunTag = "SETRUN :";
constexpr std::size_t kSetrunEntry = 8;  // I2 and its six-character label

Settings settings_of(std::string_view text) {
    Settings out;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string line(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::string tag = line.substr(0, std::min<std::size_t>(8, line.size()));
        tag.resize(8, ' ');
        std::string value = line.size() > 8 ? line.substr(8) : std::string();
        value.resize(kit::trim_right(value).size());
        if (tag != kSetrunTag) {
            out[tag] = value;
            continue;
        }
        for (std::size_t i = 0; i < 8; ++i) {
            const std::size_t at = i * kSetrunEntry;
            out["SETRUN " + std::to_string(i)] = at < value.size() ? value.substr(at, 2) : std::string();
        }
    }
    return out;
}

std::string value_of(const Settings& s, const std::string& key) {
    const auto it = s.find(key);
    return it == s.end() ? std::string() : it->second;
}

// The settings as this program last read or wrote the file, and the
// file's name; empty until the program says it has read it.
struct AsRead {
    std::string name;
    std::string text;
};
AsRead& settings_as_read() {
    static AsRead as_read;
    return as_read;
}
const LibraryReset kSettingsAsReadReset{[] { settings_as_read() = AsRead{}; }};

// Takes over from the file as it is now every setting another program
// changed there that this program did not change since it read the file.
void take_others_changes(const std::string& file) {
    const auto local = kit::resolve_name(file);
    if (!local) return;
    const auto disk_text = kit::read_regular_file(*local, 1 << 20);
    if (!disk_text) return;
    const std::string taken = pc_config_changes(settings_as_read().text, pc_format_config({}), *disk_text);
    // Line by line: a damaged setting is not taken, and the ones after it
    // still are.
    for (std::string_view rest = taken; !rest.empty();) {
        const std::size_t nl = rest.find('\n');
        (void)pc_read_config(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    }
}

}  // namespace

std::string pc_config_changes(std::string_view as_read, std::string_view mine_text, std::string_view now) {
    const Settings base = settings_of(as_read), mine = settings_of(mine_text), disk = settings_of(now);
    // The run settings line of this program, entries replaced one by one.
    const std::size_t at = mine_text.find(kSetrunTag);
    std::string setrun;
    if (at != std::string_view::npos) {
        const std::size_t from = at + kSetrunTag.size();
        setrun = std::string(mine_text.substr(from, mine_text.find('\n', from) - from));
    }
    bool setrun_taken = false;
    std::string taken;
    // The settings this program writes: a line of another kind in the file
    // is not this program's to take.
    static constexpr std::array<std::string_view, 14> kTags = {
        "SCRTYPE:", "SCRPATH:", "INPTYPE:", "INPPATH:", "OUTTYPE:", "OUTPATH:", "PLTTYPE:",
        "PLTPATH:", "PRINTER:", "DATTYPE:", "DATPATH:", "COLORS :", "EDITINI:", "PLOTINI:"};
    std::vector<std::string> keys(kTags.begin(), kTags.end());
    for (int i = 0; i < 8; ++i) keys.push_back("SETRUN " + std::to_string(i));
    for (const std::string& key : keys) {
        const std::string ours = value_of(mine, key), theirs = value_of(disk, key);
        if (ours != value_of(base, key) || theirs == ours) continue;
        if (key.rfind("SETRUN ", 0) == 0) {
            const std::size_t entry = static_cast<std::size_t>(key.back() - '0') * kSetrunEntry;
            if (theirs.size() == 2 && entry + 2 <= setrun.size()) {
                setrun.replace(entry, 2, theirs);
                setrun_taken = true;
            }
        } else if (!theirs.empty()) {
            taken += key + theirs + "\n";
        } else if (key.find("PATH") != std::string::npos) {
            taken += key + "HOME:\n";  // a path left out is the current directory
        }
    }
    if (setrun_taken) taken += std::string(kSetrunTag) + setrun + "\n";
    return taken;
}

void pc_config_as_read() { settings_as_read() = {trimmed(pcstuff().CFGFILE), pc_format_config({})}; }

kit::Status pc_write_config() {
    const std::string file = trimmed(pcstuff().CFGFILE);
    // A person's file, or another of the package's, named for the
    // configuration is left as it is: the settings are never written there.
    if (const auto other = kit::not_configuration(file))
        return kit::Status::failure("Left as it is: " + file + " is " + *other);
    // Two programs that share the file each change only their own
    // settings: the file is read again first, and what another program
    // changed meanwhile is kept. No other writer comes between the reading
    // and the writing.
    const kit::SettingsLock lock(file);
    if (!lock.status().ok) return lock.status();
    if (settings_as_read().name == file) take_others_changes(file);
    const kit::Status written = kit::rewrite_file(file, pc_format_config(kit::now()), kit::FileKind::configuration);
    if (written.ok) pc_config_as_read();
    return written;
}

void PCMAKCFG(std::int32_t /*unit*/, bool& error, std::string* reason) {
    const bool debug = pcunits().ndebug() > 2;
    if (debug) console_line("PCMAKCFG creating " + trimmed(pcstuff().CFGFILE));
    const kit::Status st = pc_write_config();
    error = !st.ok;
    if (reason != nullptr) {
        const std::size_t at = st.message.rfind(": ");
        *reason = at == std::string::npos ? st.message : st.message.substr(at + 2);
    }
    if (debug) console_line(std::string("PCMAKCFG exiting.  QERROR =") + (error ? " T" : " F"));
}

}  // namespace zolm
