#include "flib/runtime/run/pcinifil.h"
#include "flib/runtime/base/intfield.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcconsole.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm {

namespace {

// Three short lines; anything larger is not a start-up file.
constexpr std::size_t kMaxIniBytes = 4096;

// Next line of the text (without LF or CR LF); nothing at the end.
std::optional<std::string_view> next_line(std::string_view& text) {
    if (text.empty()) return std::nullopt;
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The words of the last failure told, for pc_initfile_failure.
std::string& last_failure() {
    static std::string words;
    return words;
}

void startup_failure(std::string_view phase, const std::string& name, const std::string& why = {}) {
    std::string p(phase);
    p.resize(10, ' ');
    last_failure() = !why.empty() ? kit::shown_text(why)
                                  : "Unexpected Fatal error " + std::string(phase) +
                                        " program startup file: " + kit::shown_text(name);
    console_line("");
    console_line("Unexpected Fatal error " + p + " program startup file: " + kit::shown_text(name));
    // The system's reason, when it gave one, on a line of its own.
    if (!why.empty()) console_line(kit::shown_text(why));
    console_line("Press any key to continue ...");
    console_wait_key();
}

// The six numbers of line 1 in their order, each with the values a run can
// have: group digit, RUNMODE (1 interactive, 2 batch), VIEWMODE (1 page
// pauses, 2 continuous, 3 output off), MENUMODE, EDITMODE, debug level.
struct FieldRange {
    std::int32_t low;
    std::int32_t high;
};
constexpr std::array<FieldRange, 6> kFieldRanges = {{{1, 8}, {1, 2}, {1, 3}, {0, 1}, {0, 2}, {1, 4}}};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A file name holds no control character: such a byte is damage, never a
// person's name (bytes from 0x80 on are the letters of the PC character
// set, and stay).
bool holds_control(std::string_view line) {
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f) return true;
    }
    return false;
}

}  // namespace

std::string pc_initfile_name() {
    if (auto own = kit::get_env("ZOLMINIT"); own && !own->empty()) return *own;
    return trimmed(pcstuff().Initfile);
}

PCINIMOD& pcinimod() {
    static PCINIMOD record;
    return record;
}

static void reset_pcinimod() {
    pcinimod() = PCINIMOD{};
    last_failure().clear();
}
const LibraryReset pcinimod_joins{reset_pcinimod};

std::optional<std::int16_t> pc_parse_initfile(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    auto l1 = next_line(text);
    auto l2 = next_line(text);
    auto l3 = next_line(text);
    if (!l1 || !l2 || !l3) return std::nullopt;
    std::string first(*l1);
    first.resize(20, ' ');  // a short line reads as blanks
    // A program code is two letters; a blank field is a missing number.
    if (!is_letter(first[0]) || !is_letter(first[1])) return std::nullopt;
    std::array<std::int32_t, 6> v{};
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string_view field = std::string_view(first).substr(2 + 3 * i, 2);
        auto n = int_field(field);
        if (!n || field == "  " || *n < kFieldRanges[i].low || *n > kFieldRanges[i].high) return std::nullopt;
        v[i] = *n;
    }
    if (holds_control(*l2) || holds_control(*l3)) return std::nullopt;
    PCSTUFF s = pcstuff();
    s.PGMID = {first[0], first[1]};
    if (!put_text(s.INFILE, *l2) || !put_text(s.OUTFILE, *l3)) return std::nullopt;
    s.RUNMODE = static_cast<std::int16_t>(v[1]);
    s.VIEWMODE = static_cast<std::int16_t>(v[2]);
    s.MENUMODE = static_cast<std::int16_t>(v[3]);
    s.EDITMODE = static_cast<std::int16_t>(v[4]);
    pcstuff() = s;
    pcunits().ndebug() = v[5];
    return static_cast<std::int16_t>(v[0]);
}

std::optional<std::string> pc_format_initfile(std::int16_t group) {
    const PCSTUFF& s = pcstuff();
    const std::array<std::pair<int, char>, 6> nums = {{{group, 'G'},
                                                       {s.RUNMODE, 'R'},
                                                       {s.VIEWMODE, 'V'},
                                                       {s.MENUMODE, 'M'},
                                                       {s.EDITMODE, 'E'},
                                                       {pcunits().ndebug(), 'D'}}};
    std::string out(s.PGMID.data(), 2);
    for (auto [n, letter] : nums) {
        if (n < 0 || n > 99) return std::nullopt;
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d%c", n, letter);
        out += buf;
    }
    out += '\n';
    std::string in = trimmed(s.INFILE);
    out += in.empty() ? " " : in;
    out += '\n';
    out += is_blank(s.OUTFILE) ? full_text(s.Xoutfile) : trimmed(s.OUTFILE);
    out += '\n';
    return out;
}

std::string pc_initfile_failure() { return last_failure(); }

void PCINIFIL(std::int32_t mode, std::int32_t unit, std::int16_t& group, bool& error) {
    error = true;
    last_failure().clear();
    const std::string name = pc_initfile_name();
    const auto failure = [&name](std::string_view phase) { startup_failure(phase, name); };
    if (mode == 0) {
        auto local = kit::usable_name(name) ? kit::resolve_name(name) : std::nullopt;
        const auto in = local ? kit::open_read_source(*local) : nullptr;
        // Something there that is not a file (a directory, a device) opens
        // but cannot be read as the file; a FIFO is never waited on.
        if (!in) return failure(local && errno == EINVAL ? "Reading" : "Open/Read");
        const auto text = kit::read_rest(*in, kMaxIniBytes + 1);
        if (!text || text->size() > kMaxIniBytes) return failure("Reading");
        auto g = pc_parse_initfile(*text);
        if (!g) return failure("Reading");
        group = *g;
        error = false;
        return;
    }
    if (pcinimod().Qnoedit) {
        pcstuff().RUNMODE = 1;
        pcstuff().EDITMODE = 0;
    }
    const auto text = pc_format_initfile(group);
    if (!text) return failure("Writing");
    // The start-up file is the run's hand-over file in the working
    // directory: a link found under its name is replaced by a file of the
    // run's own, never written through.
    if (const auto written = kit::rewrite_own_file(name, *text); !written.ok)
        return startup_failure("Open/Write", name, written.message);
    error = false;
}

void PCINIDMP(std::string_view title) {
    const PCSTUFF& s = pcstuff();
    console_print(title);
    console_print(" ");
    console_print("From ZOLMINIT.INI...");
    console_print("PGMID  =" + full_text(s.PGMID));
    console_print("INFILE =" + full_text(s.INFILE));
    console_print("OUTFILE=" + full_text(s.OUTFILE));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6d%6d%6d%6d", s.RUNMODE, s.VIEWMODE, s.MENUMODE, s.EDITMODE);
    console_print(std::string("RUNMODE, VIEWMODE, MENUMODE, EDITMODE =") + buf);
    console_print("Program Built: " + full_text(s.BUILDDATE));
    console_print("Press any key...");
    console_wait_key();
}

}  // namespace zolm
