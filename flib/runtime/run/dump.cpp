/*
 * Lists the workspace's allocated arrays and dumps their words to the listing or to a file.
 * arrays() gathers entries from the library, program and (optionally) row tables into Items
 * ordered by first data word. Dumper prints each Item as a header plus a word table, and reserves
 * listing lines only when it writes to the listing unit. DUMPP prints the compact
 * one-line-per-array table. DUMPA adds the directory values and row table, then chooses a full
 * dump, a selective dump driven by names typed at the prompt, or no dump.
 */
#include "flib/runtime/run/dump.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/trim.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsdetail.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

using namespace detail;

namespace {

const std::string kStars(70, '*');

// Formats the 32-bit pattern of v as eight upper-case hex digits, filled from the right four bits
// at a time; for example -1 gives FFFFFFFF and 255 gives 000000FF.
std::string hex8(std::int32_t v) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s(8, '0');
    auto u = static_cast<std::uint32_t>(v);
    for (int k = 7; k >= 0; --k, u >>= 4) s[static_cast<std::size_t>(k)] = kHex[u & 15u];
    return s;
}

// One array known to the tables, as the dumps list it.
struct Item {
    // Library entries get a negative index (library entry 3 becomes -3), so they stay apart from
    // program entries with the same number.
    std::int32_t index;  // signed table index, or the row number
    TableKind kind;
    Tag tag;
    std::int32_t size, loc, type;
    std::int64_t w;  // first data word
};

std::optional<Item> item_of(TableKind kind, std::int32_t j) {
    auto e = find_entry(kind, j);
    // An entry counts only when it exists and has a nonzero size, location and element width;
    // anything else is treated as not allocated.
    if (!e || *e->size == 0 || *e->loc == 0 || type_words(*e->type) == 0) return std::nullopt;
    const std::int32_t index = kind == TableKind::Library ? -j : j;
    return Item{index, kind, e->tag, *e->size, *e->loc, *e->type, data_start(*e->loc, *e->type)};
}

// Allocated arrays of the chosen tables, ordered by first data word.
std::vector<Item> arrays(bool with_rows) {
    std::vector<Item> v;
    const auto& d = memdir();
    for (std::int32_t j = 1; j <= std::min(d.NLIB, kLibraryArrays); ++j) {
        if (auto it = item_of(TableKind::Library, j)) v.push_back(*it);
    }
    for (std::int32_t j = 1; j <= program_count(); ++j) {
        if (auto it = item_of(TableKind::Program, j)) v.push_back(*it);
    }
    if (with_rows) {
        for (std::int32_t r = 1; r <= d.NMST; ++r) {
            if (auto it = item_of(TableKind::Row, r)) v.push_back(*it);
        }
    }
    // The sort is stable, so arrays that start at the same word keep the order they were gathered
    // in: library, then program, then row.
    std::stable_sort(v.begin(), v.end(), [](const Item& a, const Item& b) { return a.w < b.w; });
    return v;
}

class Dumper {
public:
    // Page reservation through LINUP applies only to the listing unit; output to a file is written
    // without paging.
    explicit Dumper(std::int32_t unit) : unit_(unit), listing_(unit == pcunits().listing_unit()) {}

    void line(const std::string& text) { write_line(unit_, text); }
    void reserve(std::int32_t now, std::int32_t ahead) {
        if (listing_) LINUP(now, ahead);
    }

    // Words first..last, numbered from number; equal runs shown once.
    void word_table(std::int64_t first, std::int64_t last, std::int32_t number) {
        const auto& m = memory();
        const std::int32_t loffst = memdir().LOFFST;
        reserve(1, 0);
        line(
            "  INDX    INTEGER    HEX      RINDX     REAL     DINDX       DOUBLE           NINDX  CHAR IPOINTER "
            "-LOFFST");
        // The range is clipped to the memory bounds, so a section that starts before kFirst begins
        // at kFirst instead.
        for (std::int64_t q = std::max<std::int64_t>(first, MEMORY::kFirst);
             q <= std::min<std::int64_t>(last, MEMORY::kLast); ++q) {
            const auto wq = static_cast<std::int32_t>(q);
            // Within a run of words with equal integer values, only the first word is printed; the
            // section's first and last words are always printed.
            if (q != first && q != last && m.IB(wq) == m.IB(wq - 1)) continue;
            const std::int64_t k = q - first;  // 0-based position in the section
            // Doubles are paired from the section start. For first=100 and q=103, k=3 and
            // dfirst=102, which is double number 2.
            const std::int64_t dfirst = first + (k / 2) * 2;
            const bool inside = dfirst >= MEMORY::kFirst && dfirst + 1 <= MEMORY::kLast;
            const double dv = inside ? m.DB(static_cast<std::int32_t>(dfirst)) : 0.0;
            reserve(1, 0);
            line(I64(number + k, 7) + I(m.IB(wq), 12) + std::string(9, ' ') + I64(k + 1, 6) + F(m.RB(wq), 14, 6) +
                 I64(k / 2 + 1, 6) + F(dv, 24, 16) + I64(k / 2 + 1, 6) + " " + tag_text(m.chars(wq)) + I(wq, 8) +
                 I64(q - loffst, 8));
        }
    }

    void array(const Item& it) {
        const std::int32_t s = type_words(it.type);
        const std::int32_t a = align_words();
        // For example, w=1000, size=3 and 2 words per element give a last word of 1005.
        const std::int64_t lastw = it.w + static_cast<std::int64_t>(it.size) * s - 1;
        reserve(4, 15);
        line("");
        line(kStars);
        line(std::string(" TAG=") + tag_text(it.tag) + "  TYPE=" + I(it.type, 2) + "  SIZE=" + I(it.size, 10) +
             "  LOC=" + I(it.loc, 10) + "  INTLOC=" + I64(it.w, 10));
        line(std::string(" ") + kStars);
        // The table starts two words before the data and is numbered from -1, so those two words
        // show as -1 and 0 and the first data word shows as 1.
        word_table(it.w - 2, lastw, -1);
        const std::int64_t off = lastw - memdir().LOFFST;
        if (off % a != 0) {
            // Adding a before the second modulo keeps the remainder in 0..a-1 even when off is
            // negative. With a=4 and off=6, the remainder is 1 and the extra section starts at
            // lastw-1.
            const std::int64_t unit_first = lastw - ((off - 1) % a + a) % a;
            reserve(1, 15);
            line(std::string(" ") + kStars);
            word_table(unit_first, unit_first + a - 1, 1);
        }
    }

    void full() {
        for (const auto& it : arrays(true)) array(it);
        const auto& d = memdir();
        if (d.LEXICN <= d.LENGTH) {
            reserve(4, 15);
            line("");
            line(std::string(" ") + kStars);
            line(" UNALLOCATED STORAGE");
            line(std::string(" ") + kStars);
            // The sums are widened to 64 bits before adding, so LOFFST plus LENGTH cannot overflow
            // 32 bits.
            word_table(static_cast<std::int64_t>(d.LOFFST) + d.LEXICN, static_cast<std::int64_t>(d.LOFFST) + d.LENGTH,
                       1);
        }
    }

private:
    std::int32_t unit_;
    bool listing_;
};

// One answer read from the input unit; the page line count starts afresh.
std::string answer() {
    auto& u = pcunits();
    auto r = services().runtime.read_record(u[5]);
    u.page_lines() = 0;
    // A failed read is returned as an empty answer, which the caller reads as neither F nor S.
    return r ? *r : std::string();
}

void selective(Dumper& out) {
    const auto& d = memdir();
    while (true) {
        LINUP(2, 0);
        listing_line("");
        listing_line(" ENTER ARRAY NAME");
        auto& u = pcunits();
        auto r = services().runtime.read_record(u[5]);
        u.page_lines() = 0;
        // End of input ends the selective dump, just as a blank name does.
        if (!r) return;
        std::string name = r->substr(0, 4);
        // Only the first four characters are compared; shorter names are padded with blanks.
        name.resize(4, ' ');
        if (name == "    ") return;
        if (name == "****") {
            out.full();
            return;
        }
        std::optional<std::pair<TableKind, std::int32_t>> found;
        const Tag want{name[0], name[1], name[2], name[3]};
        // The first match wins, searching library, then program, then row entries; each later loop
        // stops as soon as something is found.
        for (std::int32_t j = 1; !found && j <= std::min(d.NLIB, kLibraryArrays); ++j) {
            if (CMPCHR(library_entry(j).tag, want, -4)) found = {{TableKind::Library, j}};
        }
        for (std::int32_t j = 1; !found && j <= program_count(); ++j) {
            if (CMPCHR(program_entry(j).tag, want, -4)) found = {{TableKind::Program, j}};
        }
        for (std::int32_t r2 = 1; !found && r2 <= d.NMST; ++r2) {
            auto e = row_entry(r2);
            if (e && CMPCHR(e->tag, want, -4)) found = {{TableKind::Row, r2}};
        }
        if (!found) {
            listing_line("");
            listing_line(" ARRAY NOT DEFINED");
            continue;
        }
        auto it = item_of(found->first, found->second);
        if (!it) {
            listing_line("");
            listing_line(" ARRAY NOT ALLOCATED");
            continue;
        }
        // After an array is dumped, the prompt repeats until a blank name, **** or end of input.
        out.array(*it);
    }
}

}  // namespace

void DUMPP() {
    const auto& d = memdir();
    const auto& m = memory();
    LINUP(4, 15);
    listing_line("");
    listing_line("  IND  TAG    SIZE    TYPE |--IB(LOC-1)..IB(LOC+1)--|");
    listing_line("");
    for (const auto& it : arrays(false)) {
        // Arrays whose first data word is not strictly inside the workspace are skipped, so the
        // neighbouring words w-1 and w+1 read here stay within it.
        if (it.w <= d.LOFFST || it.w >= static_cast<std::int64_t>(d.LOFFST) + d.LENGTH) continue;
        const auto w = static_cast<std::int32_t>(it.w);
        LINUP(1, 0);
        listing_line(std::string(" ") + I(it.index, 4) + " " + tag_text(it.tag) + I(it.size, 8) + I(it.type, 8) + " " +
                     hex8(m.IB(w - 1)) + " " + hex8(m.IB(w)) + " " + hex8(m.IB(w + 1)));
    }
}

void DUMPA() {
    auto& h = services().runtime;
    auto& u = pcunits();
    const auto& d = memdir();
    DUMPP();
    LINUP(3, 0);
    listing_line("");
    listing_line(std::string(" LENGTH, LEXICN, LOFFST = ") + I(d.LENGTH, 10) + I(d.LEXICN, 10) + I(d.LOFFST, 10));
    listing_line(std::string(" MD MAXR, NCOL, NMST = ") + I(d.MAXR, 10) + I(d.NCOL, 10) + I(d.NMST, 10));
    if (d.NMST != 0) {
        LINUP(2, 15);
        listing_line("");
        listing_line("  TAG  INDEX  SIZE  LOCATION  TYPE");
        for (std::int32_t r = 1; r <= d.NMST; ++r) {
            auto e = row_entry(r);
            // The row listing stops at the first row number that has no entry.
            if (!e) break;
            LINUP(1, 0);
            listing_line(std::string(" ") + tag_text(e->tag) + I(r, 7) + I(*e->size, 6) + I(*e->loc, 10) +
                         I(*e->type, 6));
        }
    }
    if (!QINTER()) {
        if (u.ndebug() >= 4) {
            Dumper out(u.listing_unit());
            out.full();
        }
        return;
    }
    LINUP(2, 0);
    listing_line("");
    listing_line(" FULL, SELECTIVE, OR NO DUMP (F/S/N) ");
    const std::string a = answer();
    const char c = a.empty() ? ' ' : a[0];
    const bool full = c == 'F' || c == 'f';
    // Any answer other than F or S, in either case, ends the dump, and so does an empty answer.
    if (!full && c != 'S' && c != 's') return;

    std::int32_t unit = u.listing_unit();
    bool file = false;
    bool to_full_listing = false;
    while (true) {
        h.screen_write("Write output to (ENTER = Screen): ");
        auto name = h.keyboard_line();
        // End of keyboard input sends the dump to the listing and turns it into a full dump,
        // because a selective dump could no longer read names.
        if (!name) {
            to_full_listing = true;
            break;
        }
        const std::string n(kit::trim(*name, " \t"));
        if (n.empty()) break;
        // A name longer than allowed, or one that fails to open on the unit of entry 6, brings the
        // question back.
        if (n.size() > kit::kMaxPathName) continue;  // longer than a file name may be: ask again
        std::int32_t fu = -1;
        IPCLUN(fu, 6);
        if (open_print_unit(fu, n)) {
            unit = fu;
            file = true;
            break;
        }
    }
    Dumper out(unit);
    if (to_full_listing || full) {
        out.full();
    } else {
        selective(out);
    }
    // Only a file opened here is closed; the listing unit stays open.
    if (file) run_units().close(unit);
}

}  // namespace zolm
