// The graphics configuration file: its three blocks, their checks, and the
// reading and writing of the file with the failure messages.
#include "plot/graphics/ggconfig.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "flib/runtime/base/reset.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/settingslock.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxlines.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {

constexpr std::size_t kBlock1 = 222;
constexpr std::size_t kBlock2At = kBlock1;
constexpr std::size_t kBlock3At = kBlock1 + kSxscreenBytes;
static_assert(kBlock3At + kGgsizesBytes == kGgconfigBytes);

template <std::size_t N>
void put(std::uint8_t*& at, const Text<N>& t) {
    std::memcpy(at, t.data(), N);
    at += N;
}

template <std::size_t N>
bool take(const std::uint8_t*& at, Text<N>& t) {
    std::memcpy(t.data(), at, N);
    at += N;
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= 32 && c <= 126; });
}

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A settings block that a user or the set-up could have made.
bool sizes_valid(const GGSIZES& s) {
    auto inches = [](float v) { return std::isfinite(v) && std::fabs(v) <= 1000.0f; };
    if (!std::all_of(s.Axsiz.begin(), s.Axsiz.end(), inches) || !inches(s.Xfactor) || !inches(s.Vspace) ||
        !std::all_of(s.Hchar.begin(), s.Hchar.end(), inches)) {
        return false;
    }
    auto pen = [](std::int16_t v) { return in(v, 0, 255); };
    auto unit = [](std::int16_t v) { return in(v, 0, 3); };
    const Text<2> font = font_code(s.FontID);
    return std::all_of(s.Pencode.begin(), s.Pencode.end(), pen) && pen(s.Bcolor) && pen(s.Palette) &&
           std::all_of(s.AXunits.begin(), s.AXunits.end(), unit) &&
           std::all_of(s.Hunits.begin(), s.Hunits.end(), unit) && in(s.Titloc, 0, 9) &&
           gg_known_font(std::string(font.begin(), font.end())) && in(s.Keepflag, 0, 2) &&
           (s.HCflag == 0 || s.HCflag == 2 || s.HCflag == 3) && in(s.Sizeflag, 0, 2);
}

}  // namespace

std::array<std::uint8_t, kGgconfigBytes> gg_config_bytes() {
    std::array<std::uint8_t, kGgconfigBytes> out{};
    const GGNAMES& n = ggnames();
    std::uint8_t* at = out.data();
    for (const auto& d : n.GGdriver) put(at, d);
    for (const auto& d : n.GGdevcode) put(at, d);
    for (const auto& f : n.Fonts) put(at, f);
    const auto screen = pack_sxscreen(sxscreen());
    std::copy(screen.begin(), screen.end(), out.begin() + kBlock2At);
    GGSIZES sizes = ggsizes();
    sizes.HCflag = ggstate().Hardcopy;
    const auto packed = pack_ggsizes(sizes);
    std::copy(packed.begin(), packed.end(), out.begin() + kBlock3At);
    return out;
}

int gg_config_take(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kBlock1) return kGgcfgBlock1;
    GGNAMES names = ggnames();
    const std::uint8_t* at = bytes.data();
    bool ok = true;
    for (auto& d : names.GGdriver) ok = take(at, d) && ok;
    for (auto& d : names.GGdevcode) ok = take(at, d) && ok;
    for (auto& f : names.Fonts) ok = take(at, f) && gg_known_font(std::string(f.begin(), f.end())) && ok;
    if (!ok) return kGgcfgBlock1;
    if (bytes.size() < kBlock3At) return kGgcfgBlock2;
    if (bytes.size() < kGgconfigBytes) return kGgcfgBlock3;
    GGSIZES sizes = unpack_ggsizes(bytes.subspan(kBlock3At).first<kGgsizesBytes>());
    if (!sizes_valid(sizes)) return kGgcfgBlock3;

    // The screen's units and colours stay those of the package configuration.
    // A key table whose key words name no key, or give one key to two
    // commands, is damage.
    SXSCREEN s = sxscreen();
    const auto alun = s.JALun, blun = s.JBLun;
    const auto colours = s.WXattr;
    unpack_sxscreen(bytes.subspan(kBlock2At).first<kSxscreenBytes>(), s);
    if (!sx_key_table_ok(s)) return kGgcfgBlock2;
    s.JALun = alun;
    s.JBLun = blun;
    s.WXattr = colours;
    sxscreen() = s;

    ggnames() = names;
    GGSTATE& g = ggstate();
    g.Hardcopy = sizes.HCflag;
    sizes.Keepflag = 2;
    sizes.Sizeflag = 2;
    ggsizes() = sizes;
    static_cast<GGSIZES&>(g) = sizes;
    return 0;
}

bool gg_config_sizes() {
    const std::string name = trimmed(pcstuff().PLOTINI);
    if (name.empty()) return false;
    const auto text = kit::read_regular_file(name, kGgconfigBytes);
    if (!text || text->size() < kGgconfigBytes) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
    GGSIZES sizes = unpack_ggsizes(std::span(bytes + kBlock3At, kGgsizesBytes).first<kGgsizesBytes>());
    if (!sizes_valid(sizes)) return false;
    sizes.Keepflag = 2;
    sizes.Sizeflag = 2;
    ggsizes() = sizes;
    static_cast<GGSIZES&>(ggstate()) = sizes;
    return true;
}

namespace {

// The file's whole path, as a message names it; the name as given when it
// cannot be made whole.
std::string whole_path(const std::string& name) {
    const std::string local = kit::local_name(name).value_or(name);
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(local, ec);
    return ec ? local : whole.lexically_normal().string();
}

// aside: the line that says where a damaged file was kept, or why not.
void show_failure(const std::string& name, int code, const std::string& reason, const std::string& aside,
                  const std::optional<std::string>& left = std::nullopt) {
    gg_clear_rows(0, 24);
    std::vector<std::string> lines{"GGCONFIG: Error Accessing ZOLM Graphics Configuration",
                                   "          File: " + whole_path(name)};
    if (code == kGgcfgOpen) {
        lines.push_back(" -- Cannot open file " + reason);
    } else {
        lines.push_back(" -- File corrupt or possible program bug. Codes = " + std::to_string(code) + " " + reason);
    }
    if (code == kGgcfgWrite && left) {
        lines.back() = " -- Cannot write file: " + name + " is " + *left;
        lines.push_back("    Left as it is: the settings hold for this run only.");
    } else if (left) {
        // A file known to hold no settings is neither corrupt nor a bug.
        lines.back() = "    Left as it is: " + name + " is " + *left;
    }
    if (!aside.empty()) lines.push_back(aside);
    lines.push_back(" ");
    lines.push_back("Press any key to continue...");
    gg_lines(0, lines);
    gg_wait_key();
    gg_clear_rows(0, 24);
}

// Why a file could not be made, without its name (the message shows it
// above): "(No such file or directory)".
std::string why_not_made(const std::string& message) {
    const std::size_t colon = message.rfind(": ");
    return "(" +
           (message.starts_with("cannot write") && colon != std::string::npos ? message.substr(colon + 2) : message) +
           ")";
}

using AsRead = kit::FileAsRead;
AsRead& config_as_read() {
    static AsRead as_read;
    return as_read;
}
const LibraryReset kGraphicsConfigAsReadReset{[] { config_as_read() = AsRead{}; }};

// The settings held, as this program writes them over the file it read
// (base): the screen record's fields that a program sets for itself while
// it runs, never a person's setting (its logical units, help context and
// macro buffer, and the colours, which are the package configuration's),
// stay as the file gave them, so that they never count as a change.
std::array<std::uint8_t, kGgconfigBytes> settings_to_write(std::span<const std::uint8_t> base) {
    auto mine = gg_config_bytes();
    if (base.size() != kGgconfigBytes) return mine;
    SXSCREEN held = sxscreen(), read = held;
    unpack_sxscreen(base.subspan(kBlock2At).first<kSxscreenBytes>(), read);
    held.JALun = read.JALun;
    held.JBLun = read.JBLun;
    held.Jcontext = read.Jcontext;
    held.WXattr = read.WXattr;
    held.Macbuf = read.Macbuf;
    const auto screen = pack_sxscreen(held);
    std::copy(screen.begin(), screen.end(), mine.begin() + kBlock2At);
    return mine;
}

// What to write: the settings held, or, when another program wrote the
// file since this one read it, the file as it is now with only what this
// program changed since laid over it.
std::vector<std::uint8_t> bytes_to_write(const std::string& name, std::span<const std::uint8_t> mine) {
    const AsRead& base = config_as_read();
    const auto now = base.name != name ? std::nullopt : kit::read_regular_file(name, kGgconfigBytes + 1);
    if (!now || now->size() != kGgconfigBytes) return {mine.begin(), mine.end()};
    const auto* theirs = reinterpret_cast<const std::uint8_t*>(now->data());
    return kit::merge_changes(base.bytes, mine, std::span(theirs, now->size()));
}

// Writes the settings over the file name; nothing when done, else the
// failure's first line (" -- Disk full? (No space left on device)"). mine
// gets the settings as written.
std::optional<std::string> write_settings(const std::string& name, std::vector<std::uint8_t>& mine) {
    const AsRead& base = config_as_read();
    const auto held = settings_to_write(base.name == name ? std::span<const std::uint8_t>(base.bytes)
                                                          : std::span<const std::uint8_t>{});
    // No other writer of the file comes between its reading and its
    // writing, so that the changes another program saved meanwhile stay.
    const kit::SettingsLock lock(name);
    if (!lock.status().ok) return " -- Cannot write file " + why_not_made(lock.status().message);
    const std::vector<std::uint8_t> bytes = bytes_to_write(name, held);
    // A file that cannot be made (its folder missing, no right to write
    // there, a file of another kind by that name) is one that cannot be
    // opened; a write or its completion that fails is said as it failed.
    kit::SafeRewrite rw;
    if (const kit::Status st = rw.begin(name, kit::FileKind::configuration); !st.ok)
        return " -- Cannot open file " + why_not_made(st.message);
    int err = 0;
    kit::Status st = kit::Status::success();
    if (!rw.file().write(std::as_bytes(std::span(bytes)))) {
        err = rw.file().error();
        st = kit::Status::failure(kit::system_message("cannot write", name, err));
    } else {
        st = rw.commit();
    }
    if (!st.ok) {
        rw.abandon();
        const bool full = err == ENOSPC || err == EFBIG || err == EDQUOT ||
                          st.message.find(std::strerror(ENOSPC)) != std::string::npos ||
                          st.message.find(std::strerror(EFBIG)) != std::string::npos;
        return (full ? " -- Disk full? " : " -- Cannot write file ") + why_not_made(st.message);
    }
    mine.assign(held.begin(), held.end());
    return std::nullopt;
}

// Says why the settings could not be saved; true when the person asks to
// try again (R), false to go on without them.
bool offer_retry(const std::string& name, const std::string& why) {
    gg_clear_rows(0, 24);
    const std::vector<std::string> lines{"GGCONFIG: Error Accessing ZOLM Graphics Configuration",
                                         "          File: " + whole_path(name),
                                         why,
                                         "    The settings are not saved.",
                                         " ",
                                         "Press R to try the save again (make room on the disk first),",
                                         "or any other key to go on: the settings then hold for this run only."};
    gg_lines(0, lines);
    gg_show_picture();
    const kit::Key k = sx_kit().wait_answer_key();
    gg_clear_rows(0, 24);
    return k.character == 'r' || k.character == 'R';
}

}  // namespace

std::optional<std::string> gg_config_left() {
    const std::string name = trimmed(pcstuff().PLOTINI);
    if (name.empty()) return std::nullopt;
    return kit::not_settings(name, kit::SettingsOf::graphics);
}

void GGCONFIG(std::int32_t mode, bool& qerror) {
    const std::string name = trimmed(pcstuff().PLOTINI);
    qerror = true;
    if (mode == 0) {
        kit::File f;
        if (name.empty() || !f.open(name, kit::Access::read).ok) {
            show_failure(name, kGgcfgOpen, "", "");
            return;
        }
        std::array<std::uint8_t, kGgconfigBytes> bytes{};
        std::size_t got = 0;
        bool readError = false;
        while (got < bytes.size()) {
            const auto n = f.read(std::as_writable_bytes(std::span(bytes).subspan(got)));
            if (!n) {
                readError = true;
                break;
            }
            if (*n == 0) break;
            got += *n;
        }
        f.close();
        int code = readError ? kGgcfgBlock1 : gg_config_take(std::span(bytes.data(), got));
        if (code != 0) {
            // A damaged file is kept aside for the user, never deleted; a
            // file that is no settings at all is left as it is.
            const auto other = gg_config_left();
            // Kept as every damaged file of the package is: a copy for the
            // owner alone, under a name of its own (an earlier copy kept
            // aside stays).
            std::string aside;
            if (!other) {
                std::string kept_as;
                const kit::Status kept = sx_keep_aside(name, kept_as);
                aside = kept.ok ? "    Renamed to " + kept_as : "    Could not keep the file aside: " + kept.message;
            }
            show_failure(name, code, readError ? "read error" : (got < kGgconfigBytes ? "short file" : "bad field"),
                         aside, other);
            return;
        }
        const auto held = gg_config_bytes();
        config_as_read() = {name, {held.begin(), held.end()}};
    } else {
        // A person's file, or another of the package's, named for the
        // settings keeps what it holds.
        if (const auto other = gg_config_left()) {
            show_failure(name, kGgcfgWrite, "", "", other);
            return;
        }
        // A save that fails is said with the file's whole path and the
        // system's reason; the person may make room and try it again, or
        // go on with the settings for this run only.
        std::vector<std::uint8_t> mine;
        for (;;) {
            const std::optional<std::string> failed = write_settings(name, mine);
            if (!failed) break;
            if (!offer_retry(name, *failed)) return;
        }
        config_as_read() = {name, std::move(mine)};
    }
    qerror = false;
    ggcfgflags().modified = false;
}

}  // namespace zolm
