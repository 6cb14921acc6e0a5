// The check and dump of the library's group-code tables: table sizes that
// disagree, and code blocks whose head is not their variable's number.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/trace.h"
#include "hosts/datamgr/dmgroups.h"

namespace zolm::dm {

namespace {

// Right-aligns v in w columns, or w asterisks when it is wider, e.g. I(-12345, 5) is "*****".
std::string I(std::int64_t v, int w) {
    std::string s = std::to_string(v);
    return static_cast<int>(s.size()) > w ? std::string(static_cast<std::size_t>(w), '*')
                                          : std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Fixed-point with d decimals in w columns; a value wider than w or not finite gives w asterisks,
// e.g. F(123456789.0, 10, 1) needs 11 columns and prints ten asterisks.
std::string F(double v, int w, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", w, d, v);
    std::string s = buf;
    return static_cast<int>(s.size()) > w || !std::isfinite(v) ? std::string(static_cast<std::size_t>(w), '*') : s;
}

// A head entry read as a number: clamped to -30000..30000 and truncated.
std::int32_t head_number(double v) {
    // NaN reads as 0, which matches no variable number, so the block is reported.
    if (std::isnan(v)) return 0;
    // For example, 7.9 gives 7 and -40000 gives -30000.
    return static_cast<std::int32_t>(std::trunc(std::clamp(v, -30000.0, 30000.0)));
}

std::string size_line(const std::string& who, const char* tag, std::int32_t j) {
    return who + " -- " + tag + " SIZE =" + I(ws::size(j), 6);
}

// Items written 5 to a line after 20 blanks.
void item_lines(const std::vector<std::string>& items) {
    for (std::size_t at = 0; at < items.size(); at += 5) {
        std::string line(20, ' ');
        for (std::size_t k = at; k < std::min(items.size(), at + 5); ++k) line += items[k];
        LINUP(1, 0);
        listing_line(line);
    }
}

}  // namespace

void DMPCCN(std::int32_t mode, std::string_view caller) {
    STRACE("DMPCCN  ", 0);
    (void)mode;
    // Debug level 3 or more, of either sign, prints every size and every block; otherwise only
    // disagreements are printed.
    const bool debug = std::abs(pcunits().ndebug()) >= 3;
    const Name8 c8 = name8(caller);
    const std::string who = " FROM " + std::string(c8.begin(), c8.end());
    const std::int32_t nl = ws::size(ws::LVAL), nn = ws::size(ws::LNAM);
    bool same = true;
    // Each size is compared with LVAL's; any difference prints all six.
    for (const std::int32_t j : {ws::XMIS, ws::XMAX, ws::XMIN, ws::VNAM, ws::LNAM}) same = same && ws::size(j) == nl;
    if (!same || debug) {
        LINUP(6, 0);
        listing_line(size_line(who, "XMIS", ws::XMIS));
        listing_line(size_line(who, "XMAX", ws::XMAX));
        listing_line(size_line(who, "XMIN", ws::XMIN));
        listing_line(size_line(who, "VNAM", ws::VNAM));
        listing_line(size_line(who, "LVAL", ws::LVAL));
        listing_line(size_line(who, "LNAM", ws::LNAM));
    }
    // The VALS and NAMS sizes are checked only when both LVAL and LNAM have entries.
    if (nl > 0 && nn > 0 && (ws::size(ws::VALS) != ws::size(ws::NAMS) || debug)) {
        LINUP(2, 0);
        listing_line(size_line(who, "VALS", ws::VALS));
        listing_line(size_line(who, "NAMS", ws::NAMS));
    }
    const auto vals = ws::floats(ws::VALS);
    const auto nams = ws::names(ws::NAMS);
    const auto lval = ws::ints(ws::LVAL), lnam = ws::ints(ws::LNAM);
    const auto nv = static_cast<std::int64_t>(vals.size()), nm = static_cast<std::int64_t>(nams.size());
    // Positions outside VALS read as 0 and outside NAMS as an empty name, so a wrong pointer shows
    // as a mismatch instead of an index past the vector.
    const auto val = [&](std::int64_t e) { return e >= 1 && e <= nv ? vals[static_cast<std::size_t>(e - 1)] : 0.0f; };
    const auto nam = [&](std::int64_t e) {
        return e >= 1 && e <= nm ? nams[static_cast<std::size_t>(e - 1)] : Name8{};
    };
    // Only variables present in both LVAL and LNAM are checked.
    for (std::int32_t i = 1; i <= std::min(nl, nn); ++i) {
        // The pointer's sign is ignored and 0 means no codes. The two entries before the block are
        // its head (the variable's number) and its count: LVAL(3)=12 expects VALS(10)=3 and
        // VALS(11) to hold the count.
        if (const std::int64_t p = std::abs(static_cast<std::int64_t>(lval[static_cast<std::size_t>(i - 1)])); p != 0) {
            const std::int32_t head = head_number(val(p - 2));
            if (head != i || debug) {
                LINUP(1, 0);
                listing_line(who + " --  LVAL(" + I(i, 4) + ")=" + I(p, 6) + ",  VALS(" + I(p - 2, 6) +
                             ")=" + I(head, 6));
            }
            if (debug) {
                const float count = val(p - 1);
                LINUP(1, 0);
                listing_line(std::string(25, ' ') + "VALS(" + I(p - 1, 6) + ")=" + F(count, 10, 1));
                std::vector<std::string> items;
                // At most 21 codes are listed, and never more than VALS holds from p on; e.g.
                // count 30 with 8 entries left lists 8.
                const std::int64_t n = std::min<std::int64_t>(
                    std::min<std::int64_t>(std::llabs(head_number(count)), 21), std::max<std::int64_t>(0, nv - p + 1));
                for (std::int64_t k = 0; k < n; ++k) items.push_back(F(val(p + k), 11, 4));
                item_lines(items);
            }
        }
        if (const std::int64_t q = std::abs(static_cast<std::int64_t>(lnam[static_cast<std::size_t>(i - 1)])); q != 0) {
            // NAMS holds names, so nams_header_value reads the head entry as a number.
            const std::int32_t head = head_number(nams_header_value(nam(q - 2)));
            if (head != i || debug) {
                LINUP(1, 0);
                listing_line(who + " --  LNAM(" + I(i, 4) + ")=" + I(q, 6) + ",  NAMS(" + I(q - 2, 6) +
                             ")=" + I(head, 6));
            }
            if (debug) {
                const double count = nams_header_value(nam(q - 1));
                LINUP(1, 0);
                listing_line(std::string(25, ' ') + "NAMS(" + I(q - 1, 6) + ")=" + F(count, 10, 1));
                std::vector<std::string> items;
                const std::int64_t n = std::min<std::int64_t>(
                    std::min<std::int64_t>(std::llabs(head_number(count)), 21), std::max<std::int64_t>(0, nm - q + 1));
                for (std::int64_t k = 0; k < n; ++k) {
                    Name8 x = nam(q + k);
                    for (char& ch : x)
                        if (ch == '\0') ch = ' ';
                    // Three blanks bring each name to eleven columns, the width of a code.
                    items.push_back(std::string(x.begin(), x.end()) + "   ");
                }
                item_lines(items);
            }
        }
    }
    STRACE("DMPCCN  ", 1);
}

}  // namespace zolm::dm
