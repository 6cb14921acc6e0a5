#include "menu/mxsetval.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "menu/pcmakcfg.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/kinds.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

// The current directory as the default of an expansion.
std::string cwd_default() { return trimmed(pcstuff().CWD); }

// A directory may be as long as the system takes; the configuration file's
// lines take it whole.
constexpr std::size_t kDirWidth = kit::kMaxPathName;
constexpr std::size_t kTypeWidth = 4;

}  // namespace

bool mx_setting_name(std::string_view typed, std::size_t width, std::string& stored) {
    const std::string_view t = kit::trim(typed);
    if (t.empty()) {
        stored.clear();
        return true;
    }
    std::string full;
    if (!FNEXPAND(t, cwd_default(), full) || full.empty() || full.size() > width) return false;
    stored = full;
    return true;
}

bool mx_setting_dir(std::string_view typed, std::string& stored) {
    std::string full;
    if (!mx_setting_name(typed, kDirWidth, full)) return false;
    // "." and ".." steps are taken out, so that a directory typed as "."
    // is the current directory itself (which a shared configuration leaves
    // to each run's own), not a name of one folder.
    if (!full.empty()) full = std::filesystem::path(full).lexically_normal().string();
    // The name is in local form: a "\" left at its end is a folder's own.
    if (!full.empty() && full.back() != '/') {
        if (full.size() + 1 > kDirWidth) return false;
        full += '/';
    }
    stored = full;
    return true;
}

bool mx_setting_type(std::string_view typed, std::string& stored) {
    const std::string_view t = kit::trim(typed);
    std::string out(t);
    if (!out.empty() && out.front() != '.') out.insert(out.begin(), '.');
    if (out.size() > kTypeWidth) return false;
    stored = out;
    return true;
}

std::string mx_colors_text(std::span<const std::int32_t, 7> colors) {
    static constexpr std::array<const char*, 7> kNames = {"Text ", "Mark ", "Menu ", "Brit ",
                                                          "Flip ", "Titl ", "Err  "};
    std::string text;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // A value beyond three digits is shown as asterisks, as a
        // formatted field that overflows.
        char field[8];
        const std::int32_t v = colors[i];
        if (v < -99 || v > 999) std::snprintf(field, sizeof field, "***");
        else std::snprintf(field, sizeof field, "%3d", static_cast<int>(v));
        text += field;
        text += kNames[i];
    }
    return text;
}

void mx_sync_colors_text() {
    PCSTUFF& s = pcstuff();
    const auto& attrs = sxscreen().WXattr;
    std::array<std::int32_t, 7> read{};
    if (pc_read_colors(full_text(s.COLORS), read, 7) && std::equal(read.begin(), read.end(), attrs.begin())) return;
    put_text(s.COLORS, mx_colors_text(std::span<const std::int32_t, 7>(attrs)));
}

void mx_fill_blank_dirs() {
    PCSTUFF& s = pcstuff();
    if (is_blank(s.SCRPATH)) s.SCRPATH = s.HOME;
    for (Name<48>* dir : {&s.INPPATH, &s.OUTPATH, &s.PLTPATH})
        if (is_blank(*dir)) *dir = s.CWD;
}

std::string mx_config_file_note(std::size_t width) {
    const std::string file = trimmed(pcstuff().CFGFILE);
    const std::string dir = std::filesystem::path(file).parent_path().string() + "/";
    const bool shared = dir != trimmed(pcstuff().CWD);
    // A file that is no configuration is never written: the settings are
    // this run's only.
    const auto other = kit::not_configuration(file);
    const std::string tail = other ? " is " + *other : shared ? " (shared by other folders)" : "";
    std::string head = other ? "Not saved: " : "Saved in: ";
    // A long name shows its end, where the file's own name is.
    const std::size_t room = width > head.size() + tail.size() ? width - head.size() - tail.size() : 0;
    std::string name = file;
    if (name.size() > room) name = room > 3 ? "..." + name.substr(name.size() - (room - 3)) : std::string();
    return head + name + tail;
}

void mx_write_configuration() {
    const std::string name = trimmed(pcstuff().CFGFILE);
    // A file that is no configuration keeps what it holds; the settings
    // hold for this run only.
    if (const auto other = kit::not_configuration(name)) {
        SXERR("Left as it is: " + name + " is " + *other);
        return;
    }
    SXERR("Updating " + name);
    // A failed write keeps the settings for this run and the old file, and
    // says so with the system's reason.
    bool error = false;
    std::string reason;
    PCMAKCFG(1, error, &reason);
    if (error) SXERR("Error updating " + name + (reason.empty() ? std::string() : ": " + reason));
    else SXMSGCLR();
}

void mx_store_configuration() {
    mx_sync_colors_text();
    mx_write_configuration();
    mx_fill_blank_dirs();
}

}  // namespace zolm
