// The workspace integrity check: headers against the tables, padding and
// free words zero, locations and sizes consistent.
#include <algorithm>
#include <cstring>
#include <string>

#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsdetail.h"
#include "flib/runtime/run/dump.h"

namespace zolm {

using namespace detail;

namespace {

// The supplier's lines of the fault report.
constexpr const char* kSupplier[3] = {
    " ZOLM STATISTICAL SOFTWARE SUPPORT",
    " (THE POSTAL ADDRESS IS GIVEN IN",
    "  THE ZOLM MANUAL)",
};

// Writes a blank line, then one or two report lines; an empty second line is dropped.
void finding(const std::string& line1, const std::string& line2 = {}) {
    listing_line("");
    listing_line(line1);
    if (!line2.empty()) listing_line(line2);
}

// BCHEK over one table; kind 1 library, 2 program, 3 directory rows.
void BCHEK(std::int32_t k, std::int32_t& flag) {
    auto& d = memdir();
    auto& m = memory();
    const std::int32_t ak = k < 0 ? -k : k;
    const std::int32_t kind = ((ak % 10) - 1) % 3 + 1;
    const std::int64_t area_first = static_cast<std::int64_t>(d.LOFFST) + 1;
    const std::int64_t area_last = static_cast<std::int64_t>(d.LOFFST) + d.LENGTH;
    if (kind == 1) {
        // The flag is cleared only on the library pass, so the later passes add to its findings.
        flag = 0;
        // Word 0 must hold the guard value.
        if (m.RB(0) != kGuardValue) {
            listing_line("");
            listing_line(std::string(" PROGRAM ERROR. B(0) = ") + F(m.RB(0), 14, 6) + I(m.IB(0), 11));
            flag = 1;
        }
    }
    std::int32_t n = 0;
    if (kind == 1) n = std::min(d.NLIB, kLibraryArrays);
    if (kind == 2) n = program_count();
    if (kind == 3) n = d.NMST;
    auto entry_of = [&](std::int32_t j) -> std::optional<Entry> {
        if (kind == 1) return library_entry(j);
        if (kind == 2) return program_entry(j);
        return row_entry(j);
    };
    for (std::int32_t j = 1; j <= n; ++j) {
        auto e = entry_of(j);
        if (!e) break;
        const std::int32_t size = *e->size;
        const std::int32_t loc = *e->loc;
        const std::int32_t type = *e->type;
        if (size != 0) {
            // w is the first data word. end is the last data word, and rounded_end is the end of
            // the length rounded up to align_words. Example: 5 one-word elements with alignment 4
            // give padding words w+5..w+7.
            const std::int32_t s = type_words(type);
            const std::int64_t w = s > 0 ? data_start(loc, type) : 0;
            const std::int64_t end = s > 0 && size > 0 ? w + static_cast<std::int64_t>(size) * s - 1 : w;
            const std::int64_t rounded_end =
                s > 0 && size > 0
                    ? w + (static_cast<std::int64_t>(size) * s + align_words() - 1) / align_words() * align_words() - 1
                    : w;
            // The header words w-2 and w-1 and the padded end must all lie inside the area before
            // any word is read.
            const bool placed = s > 0 && w - 2 >= area_first && rounded_end <= area_last;
            const std::string where =
                std::string(" TAG=") + tag_text(e->tag) + " TYPE=" + I(type, 3) + " POINTER=" + I(loc, 10);
            if (!placed) {
                finding(" PROGRAM ERROR --- ARRAY NOT FOUND", where);
                flag = 1;
            } else {
                // The tag is stored at w-2 and the element count at w-1.
                const Tag head = m.chars(static_cast<std::int32_t>(w - 2));
                if (!CMPCHR(head, e->tag, -4)) {
                    finding(" PROGRAM ERROR --- ARRAY NOT FOUND", where);
                    flag = 1;
                }
                if (m.IB(static_cast<std::int32_t>(w - 1)) != size) {
                    finding(" PROGRAM ERROR --- IMPROPER ARRAY LENGTH", where);
                    flag = 1;
                }
                // Padding between the data and the aligned end must be zero.
                for (std::int64_t q = end + 1; q <= rounded_end; ++q) {
                    if (m.IB(static_cast<std::int32_t>(q)) != 0) {
                        finding(std::string(" PROGRAM ERROR --- ARRAY ") + tag_text(e->tag) +
                                " INITIALIZED BEYOND LENGTH");
                        flag = 1;
                        break;
                    }
                }
            }
        }
    }
    if (kind == 1 && d.LEXICN <= d.LENGTH && d.LEXICN >= 1 && m.IB(d.LOFFST + d.LEXICN) != 0) {
        finding(" PROGRAM ERROR --- IB(LEXICN) .NE. 0");
        flag = 1;
    }
    for (std::int32_t j = 1; j <= n; ++j) {
        auto e = entry_of(j);
        if (!e) break;
        const std::int32_t size = *e->size;
        const std::int32_t loc = *e->loc;
        // The rule is: size 0 exactly when the location is 0, and never a negative size.
        if ((size == 0 && loc != 0) || size < 0 || (size > 0 && loc == 0)) {
            finding(" PROGRAM ERROR --- LOCATION AND SIZE CONFLICT",
                    " SET=" + I(kind, 3) + " N=" + I(j, 3) + " TAG=" + tag_text(e->tag) + " SIZE=" + I(size, 8) +
                        " LOCATION=" + I(loc, 8));
            flag = 1;
        }
    }
    // Unless ndebug is 1, every word from LEXICN to the end of the area must be zero.
    if (kind == 1 && pcunits().ndebug() != 1) {
        for (std::int64_t q = std::max<std::int64_t>(area_first + d.LEXICN - 1, 1);
             q <= std::min<std::int64_t>(area_last, MEMORY::kLast); ++q) {
            if (m.IB(static_cast<std::int32_t>(q)) != 0) {
                finding(" PROGRAM ERROR --- DATA IN UNALLOCATED STORAGE");
                flag = 1;
                break;
            }
        }
    }
    // The report and stop wait for the last table checked: directory rows when NMST > 0, otherwise
    // the program table. This matches BCHECK skipping kind 3.
    const bool last_call = kind == 3 || (kind == 2 && d.NMST == 0);
    if (flag != 0 && last_call) {
        listing_line("");
        listing_line(" PROGRAM ERROR.  PLEASE SEND OUTPUT TO");
        listing_line("");
        for (const char* line : kSupplier) listing_line(line);
        listing_line("");
        // Dividing by 10 recovers the caller's id. Example: -73 / 10 = -7.
        listing_line(std::string(" BCHECK IDENTIFIER CODE ") + I(k / 10, 9));
        DUMPP();
        stop_run("BCHEK", flag);
    }
}

}  // namespace

// Each table gets code sign x (10|id| + kind), clamped to 32 bits. Example: id 12 gives 121, 122,
// 123.
void BCHECK(std::int32_t id) {
    const std::int64_t aid = id < 0 ? -static_cast<std::int64_t>(id) : id;
    const std::int64_t sign = id < 0 ? -1 : 1;
    auto code = [&](int kind) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(sign * (10 * aid + kind), -2147483647, 2147483647));
    };
    std::int32_t flag = 0;
    BCHEK(code(1), flag);
    BCHEK(code(2), flag);
    if (memdir().NMST > 0) BCHEK(code(3), flag);
    // The trace line appears only when ndebug exceeds 2 and no stop occurred.
    if (pcunits().ndebug() > 2) listing_line(std::string(" ---> BCHECK <---  WITH ID=") + I(id, 7));
}

}  // namespace zolm
