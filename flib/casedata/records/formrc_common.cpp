/*
 * Holds the one FORMST instance that keeps the formatted reader's place between calls, and the
 * helpers both readers share: exact decimal scaling through text, fixed-width listing text, the
 * wrapped listing of a record area, reading the next record with its prompt and echo, the change
 * of data unit at an end of file, and the test for an end-of-data line. next_record reports an end
 * of file or failure, and the caller then uses switch_at_end to close the unit or fall back to the
 * instruction input.
 */
#include "flib/casedata/records/formrc_common.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "flib/casedata/records/formst.h"
#include "flib/casedata/records/lreadd.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

FORMST& formst() {
    // A function-local static, so every caller shares one state; start_formst resets it to a
    // default-built FORMST and is handed to a LibraryReset.
    static FORMST s;
    return s;
}

void start_formst() { formst() = FORMST{}; }
const LibraryReset formst_joins{start_formst};

namespace readers {

namespace {

// Whether the records read from the instruction input are listed (the rule
// under which the loader lists instruction lines).
bool echo_instruction_records() {
    const auto& rf = runflg();
    // A listing detail option (probop().echo) forces the echo even outside that edit and run mode.
    return (rf.editmode == 0 && rf.runmode == 1) || probop().echo;
}

}  // namespace

double scaled_by_text(std::uint64_t digits, std::int64_t power) {
    // Beyond the clamp the result is already 0 or infinity, and the clamp keeps the text short: at
    // most 20 digits, "e" and a signed six-figure power fit in 48 characters. For example, digits
    // 12 with power -3 gives "12e-3", which strtod reads as 0.012.
    power = std::clamp<std::int64_t>(power, -99999, 99999);
    char text[48];
    std::snprintf(text, sizeof text, "%llue%lld", static_cast<unsigned long long>(digits),
                  static_cast<long long>(power));
    return std::strtod(text, nullptr);
}

std::string hex2(unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[c >> 4], kHex[c & 15]};
}

std::string int_w(std::int64_t v, std::int32_t w) {
    std::string s = std::to_string(v);
    // For example, int_w(42, 5) gives "   42", and int_w(123456, 3) gives "***".
    if (static_cast<std::int32_t>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

void listing(std::int32_t unit, std::string_view line) { write_line(unit, line); }

std::span<char> record_area(std::span<char> rec, std::int32_t nw) {
    // A negative nw gives an empty area, and the area never runs past rec's end.
    return rec.first(std::min(rec.size(), static_cast<std::size_t>(std::max(nw, 0)) * 8));
}

void list_area(std::int32_t lu, std::span<const char> area, std::int32_t line_size) {
    const auto n = static_cast<std::size_t>(LNBC(area, static_cast<std::int32_t>(area.size())));
    const auto width = static_cast<std::size_t>(std::max(line_size, 1));
    // A blank area still lists one empty line; 100 characters at line size 40 list as 40, 40 and
    // 20.
    if (n == 0) write_record(lu, ' ', {});
    for (std::size_t at = 0; at < n; at += width) {
        write_record(lu, ' ', std::string_view(area.data() + at, std::min(width, n - at)));
    }
}

Read next_record(DataSource& src, std::span<char> rec, std::int32_t nw, bool reserve, std::string_view* whole) {
    const bool from_instructions = src.unit == src.instruction;
    if (src.qinter && from_instructions) {
        // The prompt comes before the checks for units -1 and -2, so an exhausted unit is still
        // prompted.
        if (reserve) LINUP(1, 0);
        BLMVCH("...", 1, 3);
        BLNOCR(src.listing);
    }
    if (src.unit == -1) return Read::end_of_file;
    if (src.unit == -2) return Read::failure;
    const bool typed = keyboard_data(src.unit);
    std::int32_t st = 0;
    LREADD(src.unit, rec, nw, st, whole);
    if (st > 0) return Read::failure;
    if (st < 0) return Read::end_of_file;
    // Keyboard lines are already on screen, so only records taken from a file or the instruction
    // stream are echoed.
    if (from_instructions && !typed && echo_instruction_records()) {
        LINUP(1, 0);
        const auto area = record_area(rec, nw);
        const auto n = static_cast<std::size_t>(LNBC(area, static_cast<std::int32_t>(area.size())));
        write_record(src.listing, ' ', std::string_view(area.data(), n));
    }
    if (src.qinter && typed) pcunits().page_lines() = 0;
    return Read::record;
}

bool switch_at_end(DataSource& src) {
    if (src.unit <= 0) return false;
    // A data file of its own is closed but gives no switch; reading the instruction unit itself
    // changes nothing.
    if (src.unit != src.instruction && src.unit != src.pending) {
        FLCLOS(src.unit);
        return false;
    }
    if (src.unit == src.pending && src.pending != src.instruction) {
        std::int32_t closing = src.unit;
        FLCLOS(closing);
        src.unit = src.pending = src.instruction;
        return true;
    }
    return false;
}

bool end_of_data_line(std::span<const char> rec, std::int32_t reclen) {
    static constexpr std::array<std::string_view, 7> kWords = {"/END", "END ", "/ EN", "END/", "$END", "$ EN", "END$"};
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(std::min<std::int64_t>(reclen, 4), 0, static_cast<std::int64_t>(rec.size())));
    if (n == 0) return false;
    // Every word starts with '/', 'E' or '$': most records end here.
    if (const char c = rec[0]; c != '/' && c != 'E' && c != 'e' && c != '$') return false;
    for (const auto w : kWords) {
        bool same = true;
        for (std::size_t k = 0; k < n && same; ++k) {
            char c = rec[k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c == '\t') c = ' ';
            same = c == w[k];
        }
        if (same) return true;
    }
    return false;
}

}  // namespace readers
}  // namespace zolm
