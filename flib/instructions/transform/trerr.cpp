/*
 * Reports a TRANSFORM compiler error in two parts. First, list_messages reads the news file named
 * in pcnews() on unit kTransformNewsUnit and prints the message lines tagged with the error's
 * number. Then RDTERR echoes the statement text, taken from the block's tranbk() entry or from
 * pbuf(), with a "$" under the error position. Each printed message line also advances the
 * page-line count in pcunits().
 */
#include "flib/instructions/transform/trerr.h"
#include "flib/runtime/base/pcstuff.h"

#include <algorithm>
#include <span>
#include <string>

#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/names.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

// Record width: each news line is cut to this many characters before it is parsed.
constexpr std::size_t kRecord = 80;

// The message number of a line "  Tnnn...", or -1 when the line is no
// message line.
std::int32_t message_number(const std::string& line) {
    auto blank = [&](std::size_t i) { return i < line.size() && (line[i] == ' ' || line[i] == '\t'); };
    // A message line needs two blanks and then T or t. Only columns 3 to 5 are read, and
    // non-digits there are skipped, so "  T012 x" gives 12 and a bare "  T" gives 0.
    if (!blank(0) || !blank(1) || line.size() < 3 || (line[2] != 'T' && line[2] != 't')) return -1;
    std::int32_t n = 0;
    for (std::size_t i = 3; i < 6 && i < line.size(); ++i) {
        if (line[i] >= '0' && line[i] <= '9') n = n * 10 + (line[i] - '0');
    }
    return n;
}

// Lists the message lines of the error; false on a read error.
void list_messages(std::int32_t error, const Name8& para) {
    const std::string newsName = trimmed(pcnews().name);
    const auto file = kit::resolve_name(newsName);
    if (!file) {
        LINUP(1, 0);
        listing_line(" RDTERR ***** TRANSFORMATION ERRORS FILE NOT FOUND");
        FLPRNT(newsName);
        return;
    }
    auto& u = run_units();
    units::OpenSpec spec;
    spec.file = *file;
    spec.status = units::Status::Old;
    spec.action = units::Action::Read;
    const std::int32_t unit = kTransformNewsUnit;
    auto read_error = [&] {
        std::string n(4, ' ');
        const std::string num = std::to_string(unit);
        // Right-aligns the unit number in four columns, so 99 becomes "  99".
        n = num.size() < 4 ? std::string(4 - num.size(), ' ') + num : num;
        listing_line(" RDTERR ***** READ ERROR ON UNIT =" + n);
        u.close(unit);
        FLPRNT(newsName);
    };
    if (u.open(unit, spec) != 0) {
        read_error();
        return;
    }
    LINUP(10, 0);
    bool printing = false;
    std::string line;
    for (;;) {
        const int st = u.read_line(unit, line);
        if (st == units::IOS_END) break;
        if (st != 0) {
            read_error();
            return;
        }
        // The news file is a text file for people: UTF-8 into the PC set.
        kit::utf8_to_pc_in_place(line);
        if (line.size() > kRecord) line.resize(kRecord);
        const std::int32_t n = message_number(line);
        if (n < 0) continue;
        // A line with another nonzero number ends the listing once the error's own lines have
        // printed; until then it is skipped.
        if (n != 0 && n != error) {
            if (printing) break;
            continue;
        }
        // Blanks out the "  Tnnn" tag so that only the text is listed.
        line.replace(0, std::min<std::size_t>(6, line.size()), std::min<std::size_t>(6, line.size()), ' ');
        // Number-0 lines that come before the error's own lines get the block name in columns 23
        // to 30, after padding to 30 characters.
        if (!printing && n == 0) {
            if (line.size() < 30) line.resize(30, ' ');
            line.replace(22, 8, para.data(), 8);
        }
        if (n == error) printing = true;
        listing_line(std::string(kit::trim_right(line, " \t")));
        ++pcunits().page_lines();
    }
    u.close(unit);
}

}  // namespace

void RDTERR(std::int32_t error, std::int32_t& stmt, std::int32_t& errpos, std::int32_t block) {
    if (error == 0) return;
    auto& tb = tranbk();
    // Blocks are numbered from 1. An out-of-range block has no entry, so the name "TRAN" and the
    // reader's buffer pbuf() are used instead.
    const TRANBK::Entry* e = block >= 1 && block <= static_cast<std::int32_t>(tb.entry.size())
                                 ? &tb.entry[static_cast<std::size_t>(block - 1)]
                                 : nullptr;
    const Name8 para = e ? e->name : name8("TRAN");
    list_messages(error, para);
    if (error == 11 || error == 12 || error == 33) --errpos;
    if (error == 26) errpos += 5;
    // For errors 1, 7, 14, 15 and 18 no statement is shown.
    if (error != 1 && error != 7 && error != 14 && error != 15 && error != 18) {
        std::span<const char> text;
        if (e && !e->source.empty()) {
            text = std::span<const char>(e->source.data(), e->source.size());
        } else {
            // nchar is kept within the buffer, so the span never overruns it.
            const auto n = std::clamp<std::int32_t>(ctlrdr().nchar, 0, static_cast<std::int32_t>(pbuf().text.size()));
            text = std::span<const char>(pbuf().text).first(static_cast<std::size_t>(n));
        }
        const auto size = static_cast<std::int32_t>(text.size());
        // Example: stmt 5, errpos 100, text of 200 characters. Then last is 108 and the span
        // 5..108 is too wide, so first becomes 31 and 78 characters are shown.
        std::int32_t last = errpos + 8;
        if (e && e->end > 0) last = std::min(last, e->end);
        last = std::clamp(last, 0, size);
        std::int32_t first = std::clamp(stmt, 1, std::max(last, 1));
        if (last - first + 1 >= 79) first = last - 77;
        // Hands the shown start back to the caller through stmt.
        stmt = first;
        std::string shown;
        if (last >= first) shown.assign(text.begin() + (first - 1), text.begin() + last);
        LINUP(4, 0);
        listing_line("");
        listing_line("       *  STATEMENT IN ERROR IS SHOWN BELOW  *");
        listing_line(" " + shown);
        // Text position errpos sits at index errpos-first of the shown text; with the example's
        // numbers, 69 blanks put the "$" under position 100.
        const std::int32_t col = std::clamp(errpos - first, 0, 79);
        listing_line(" " + std::string(static_cast<std::size_t>(col), ' ') + "$");
    }
    GETSER(3);
}

}  // namespace zolm
