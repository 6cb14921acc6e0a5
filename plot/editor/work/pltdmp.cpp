/*
 * Shows a diagnostic dump of plot data on a console. Helper functions turn raw plot-file records
 * into text lines, and pltdmp_symbol_lines and pltdmp_header_lines render a header's symbol table,
 * axes and titles. PLTDMP asks for a new debug level and shows the header when kerror is 0 or
 * more. It then asks for a unit (LunGG or LUNSAV) and a record range, rewinds that unit and dumps
 * it, pausing every 20 or so lines and before each run of kind-5 records. Every exit goes through
 * finish, which waits for a key, rewinds LunGG and leaves LUNSAV just before its end record.
 */
#include "plot/editor/work/pltdmp.h"

#include "plot/editor/work/pxconsole.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

#include "flib/outplots/plotfile_codec.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "platform/units/iostat.h"
#include "plot/graphics/ggdevice.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {

using namespace pxbytes;

// Gives up to n bytes starting at `at`, clipped at the record's end, and empty when `at` is past
// it. For example, at = 30 and n = 12 on a 36-byte record gives 6 characters. Bytes below 32
// become spaces so control codes never reach the console.
std::string chars(std::span<const std::uint8_t> r, std::size_t at, std::size_t n) {
    if (at >= r.size()) return {};
    n = std::min(n, r.size() - at);
    std::string s(reinterpret_cast<const char*>(r.data() + at), n);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return s;
}

// Values written `per` to a line, continuation lines indented.
void rows_of(std::vector<std::string>& out, std::string first, const std::vector<std::string>& items, std::size_t per,
             std::size_t indent) {
    std::string line = std::move(first);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A line is broken before every per-th item. With 12 items and per = 5 the lines hold 5, 5
        // and 2. Continuation lines start with `indent` spaces instead of `first`, and no items
        // still give one line holding `first`.
        if (i > 0 && i % per == 0) {
            out.push_back(line);
            line = std::string(indent, ' ');
        }
        line += items[i];
    }
    out.push_back(line);
}

std::vector<std::string> reals(std::span<const std::uint8_t> r, std::size_t at, std::size_t n, const char* f) {
    std::vector<std::string> v;
    // Reads 4-byte reals and stops early rather than read past the record's end.
    for (std::size_t i = 0; i < n && at + 4 * i + 4 <= r.size(); ++i)
        v.push_back(dump_fmt(f, static_cast<double>(get_r4(&r[at + 4 * i]))));
    return v;
}

std::vector<std::string> pieces(std::span<const std::uint8_t> r, std::size_t at, std::size_t n, std::size_t w) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < n && at + w * i + w <= r.size(); ++i) v.push_back(chars(r, at + w * i, w) + " ");
    return v;
}

// Two integers in free form from a text; nullopt when it does not read so.
std::optional<std::pair<long, long>> two_numbers(const std::string& text) {
    // The appended " 0 0" makes missing numbers read as 0, so "7" gives (7, 0) and a blank text
    // gives (0, 0). Only a non-numeric token gives nullopt.
    std::istringstream in(text + " 0 0");
    long a = 0, b = 0;
    if (!(in >> a >> b)) return std::nullopt;
    return std::pair{a, b};
}

}  // namespace

std::vector<std::string> pltdmp_symbol_lines(std::span<const std::int16_t, 192> symbol) {
    std::vector<std::string> items;
    // There are 64 slots, each labelled with the character c + 32, showing its first two words in
    // hex and the third in decimal. Masking with 0xFFFF shows a negative word as four hex digits,
    // and five slots go to a line.
    for (std::size_t c = 0; c < 64; ++c)
        items.push_back(dump_fmt("  %c%5X%5X%3d", static_cast<char>(c + 32), static_cast<unsigned>(symbol[c] & 0xFFFF),
                                 static_cast<unsigned>(symbol[64 + c] & 0xFFFF), symbol[128 + c]));
    std::vector<std::string> out;
    rows_of(out, "", items, 5, 0);
    return out;
}

std::vector<std::string> pltdmp_header_lines(const PXHEADER& h) {
    std::vector<std::string> out;
    std::vector<std::string> axis;
    for (float v : h.Axis) axis.push_back(dump_fmt("%13.5E", static_cast<double>(v)));
    // The 8-space indent lines continuation rows up under the " AXIS()=" prefix.
    rows_of(out, " AXIS()=", axis, 5, 8);
    out.push_back(" TITLE =" + full_text(h.Title) + dump_fmt("(%d)", h.Ltitle));
    out.push_back(" XLAB  =" + full_text(h.Xlabel) + dump_fmt("(%d)", h.Lxlab));
    out.push_back(" YLAB  =" + full_text(h.Ylabel) + dump_fmt("(%d)", h.Lylab));
    std::vector<std::string> tics;
    for (const auto& t : h.TICLAB) tics.push_back(full_text(t) + " ");
    rows_of(out, " TICLAB=", tics, 8, 8);
    return out;
}

std::vector<std::string> pltdmp_record_lines(std::int32_t r, std::span<const std::uint8_t> rec, bool old_layout) {
    std::vector<std::string> out;
    if (rec.size() < kPlotKeyBytes) {
        out.push_back(dump_fmt("%5d", r) + " (short record of " + std::to_string(rec.size()) + " bytes)");
        return out;
    }
    const auto key = plot_record_key(rec);
    const std::string head = dump_fmt("%5d%5d%5d%5d", r, key.PLOT, key.KURV, key.KODE);
    // Kinds outside 2 to 5 are one line: x, y and 12 characters from byte 20.
    if (key.KODE < 2 || key.KODE > 5) {
        out.push_back(head +
                      dump_fmt("%10.3E%10.3E", static_cast<double>(key.XVALUE), static_cast<double>(key.YVALUE)) + " " +
                      chars(rec, 20, 12));
        return out;
    }
    out.push_back(head);
    // Kinds 2 and 4 hold two 32-character texts at bytes 20 and 52; kind 3 holds one of 24 at byte
    // 20.
    if (key.KODE == 2 || key.KODE == 4) {
        out.push_back(" " + chars(rec, 20, 32));
        out.push_back(" " + chars(rec, 52, 32));
        return out;
    }
    if (key.KODE == 3) {
        out.push_back(" " + chars(rec, 20, 24));
        return out;
    }
    // Kind 5 records name their contents with a 4-character tag at byte 20.
    const std::string tag = chars(rec, 20, 4);
    if (tag == "AXIS") {
        rows_of(out, " AXIS", reals(rec, 24, old_layout ? 31 : 30, "%12.5E"), 5, 5);
    } else if (tag == "PXCB") {
        out.push_back(" PXCB");
    } else if (tag == "SYMB") {
        std::array<std::int16_t, 192> symbol{};
        // The old layout holds only 128 words, so the third column of the table shows as zeros.
        const std::size_t words = old_layout ? 128 : 192;
        for (std::size_t i = 0; i < words && 24 + 2 * i + 2 <= rec.size(); ++i) symbol[i] = get_i16(&rec[24 + 2 * i]);
        out.push_back(" SYMB");
        for (auto& l : pltdmp_symbol_lines(symbol)) out.push_back(l);
    } else if (rec.size() >= 20 + 64 + 400) {
        out.push_back(" " + chars(rec, 20, 32));
        out.push_back(" " + chars(rec, 52, 32));
        rows_of(out, " ", pieces(rec, 84, 20, 16), 4, 1);
    } else {
        rows_of(out, " ", pieces(rec, 20, 32, 8), 8, 1);
    }
    return out;
}

void PLTDMP(std::int32_t nplot, const PXHEADER& h, std::int32_t kerror) {
    DumpConsole con;
    auto& u = run_units();
    auto& lu = ggluns();
    GGDUMPC("PLTDMP Called...");
    auto finish = [&] {
        con.line("Type any key to continue...");
        sx_kit().wait_key();
        if (kerror >= 2) con.line(" Because of repeated error, plot will be skipped.");
        if (lu.LunGG > 0) u.rewind(lu.LunGG);
        if (lu.LUNSAV > 0 && lu.LUNSAV != lu.LunGG) {
            u.rewind(lu.LUNSAV);
            std::vector<std::uint8_t> rec;
            bool found = false;
            // Reads forward to the record whose KODE is kPlotEndKode; the backspace after the loop
            // then leaves LUNSAV before that record. If none is found, one extra backspace first
            // steps back over the end of file.
            while (u.read_record(lu.LUNSAV, rec) == units::IOS_OK)
                if (rec.size() >= kPlotKeyBytes && plot_record_key(rec).KODE == kPlotEndKode) {
                    found = true;
                    break;
                }
            if (!found) {
                con.line(" PROGRAM BUG: Missing EOF Record on LUNSAV");
                u.backspace(lu.LUNSAV);  // over the end of file
            }
            u.backspace(lu.LUNSAV);
        }
    };

    // When ask gives no answer, the dump goes straight to finish. A reply not starting with 1 to 4
    // keeps the current debug level.
    auto answer = con.ask(dump_fmt(" NDEBUG =%3d.  New NDEBUG (1..4)? ", pcunits().ndebug()));
    if (!answer) return finish();
    if (!answer->empty() && (*answer)[0] >= '1' && (*answer)[0] <= '4') pcunits().ndebug() = (*answer)[0] - '0';
    con.line(dump_fmt(" Current values:  NPLOT, KERROR =%5d%5d", nplot, kerror));
    if (kerror >= 0) {
        for (const auto& l : pltdmp_header_lines(h)) con.line(l);
        con.line(" ... anykey ...");
        sx_kit().wait_key();
        con.line(dump_fmt(" Ncurve =%d  Symbol(64,3) =", h.Ncurve));
        for (const auto& l : pltdmp_symbol_lines(h.Symbol)) con.line(l);
    }
    std::int32_t lun = 0;
    for (;;) {
        answer = con.ask(dump_fmt(" LUNGG=%d, LUNSAV=%d.  LUN to use? ", lu.LunGG, lu.LUNSAV));
        if (!answer) return finish();
        const auto n = two_numbers(*answer);
        // Asks again until the unit is positive and is LunGG or LUNSAV. The positive test keeps a
        // zero answer from matching an unused unit of 0.
        if (n && n->first > 0 && (n->first == lu.LunGG || n->first == lu.LUNSAV)) {
            lun = static_cast<std::int32_t>(n->first);
            break;
        }
    }
    answer = con.ask("First, Last Record to Dump (CR = ALL): ");
    if (!answer) return finish();
    // Only the first 20 characters are read. A first value of 0 or less becomes 1, and a last
    // value of 0 or less, or below first, becomes 32767: "5 3" gives 5 to 32767, and "5" alone
    // gives (5, 0), so also 5 to 32767.
    long first = 1, last = 32767;
    if (answer->find_first_not_of(' ') != std::string::npos) {
        const auto n = two_numbers(answer->substr(0, 20));
        if (n) {
            first = n->first <= 0 ? 1 : n->first;
            last = n->second <= 0 || n->second < first ? 32767 : n->second;
        }
    }
    con.line("");
    con.line(dump_fmt(" Dump of Plot file on LUN =%6d", lun));
    con.line(" REC# PLOT KURV KODE   XVALUE   YVALUE   CHAR");
    u.rewind(lun);
    std::int32_t r = 0, lines = 0;
    bool old_layout = false, in_kind5 = false;
    std::vector<std::uint8_t> rec;
    while (r < last) {
        if (lines > 20) {
            if (!con.pause(" ESCAPE to Exit, Any other key to continue...")) break;
            lines = 0;
        }
        const int st = u.read_record(lun, rec);
        ++r;
        if (st != units::IOS_OK) {
            con.line(std::string(st == units::IOS_END ? "END=" : "ERR=") + dump_fmt(" reading record%5d", r));
            break;
        }
        // The layout is judged from record 1's "$..$" tag even when record 1 is before the range
        // shown.
        if (r == 1 && rec.size() >= 24) old_layout = chars(rec, 20, 4) == "$..$";
        // Records before `first` are still read, so that r keeps counting them.
        if (r < first) continue;
        const bool kind5 = rec.size() >= kPlotKeyBytes && plot_record_key(rec).KODE == 5;
        // A run of kind-5 records starts on a fresh screen when lines have already been shown; an
        // Escape at that pause ends the dump.
        if (kind5 && !in_kind5 && lines > 0) {
            if (!con.pause(" ESCAPE to Exit, Any other key to continue...")) break;
            lines = 0;
        }
        in_kind5 = kind5;
        for (const auto& l : pltdmp_record_lines(r, rec, old_layout)) {
            con.line(l);
            ++lines;
        }
    }
    // The normal end also goes through finish, so the units are repositioned on every path.
    finish();
}

}  // namespace zolm
