/*
 * Formats two listings of the work-file store: DAPNAM describes one work file and ADFILE lists
 * every slot. Both read the store through IVALU(file, record type, word) and IPOINT, and take
 * names by position through N. For one record type DAPNAM prints the summary block; for several it
 * prints a record-type table indented by level. At level 2 or more it adds each record type's
 * variable table. variable_table fills VUSE before RITECB and stores NAMS back afterwards, so
 * category names the table supplies stay in the store.
 */
#include "hosts/datamgr/dmlist.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/prtpage.h"
#include "flib/runtime/print/ritecb.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/trace.h"
#include "hosts/datamgr/dmgroups.h"
#include "hosts/datamgr/dmstore.h"

namespace zolm::dm {

namespace {

// Right-aligns v in w columns; a number wider than w shows as w asterisks, e.g. I(123456, 5) gives
// "*****".
std::string I(std::int64_t v, std::size_t w) {
    std::string s = std::to_string(v);
    return s.size() > w ? std::string(w, '*') : std::string(w - s.size(), ' ') + s;
}

// Zero bytes become blanks, so every name keeps its eight columns in the line.
std::string N(std::span<const Name8> names, std::int64_t i) {
    const Name8 n = name_at(names, i);
    std::string s(n.begin(), n.end());
    for (char& c : s)
        if (c == '\0') c = ' ';
    return s;
}

// Lines of up to 5 items each.
std::int32_t lines_of(std::int32_t n) { return n <= 0 ? 1 : (n - 1) / 5 + 1; }

// Prints the block between dashed rules: the name line chosen by role, the case count from word 3
// of the file's header, the two label variables (blank when l1 or l2 is 0 or less) and the
// numbered variables five to a line. The reduced host's variable numbers take three columns with
// two blanks before them, instead of four.
void summary(std::span<const Name8> filenames, std::span<const Name8> varnames, std::int32_t f, std::int32_t off,
             std::int32_t nv, std::int32_t l1, std::int32_t l2, std::int32_t role) {
    const bool reduced = services().data_manager.reduced;
    // The count passed is the variable lines plus the six fixed lines that follow.
    LINUP(lines_of(nv) + 6, 0);
    listing_line("");
    listing_line(" " + std::string(reduced ? 80 : 79, '-'));
    const char* head = role == 0    ? "      FILE NAME :"
                       : role == -1 ? "     INPUT FILE :"
                       : role == 1  ? "    OUTPUT FILE :"
                                    : nullptr;
    if (head) listing_line(" " + std::string(head) + " " + N(filenames, f));
    listing_line("    NO. OF CASES : " + I(IVALU(f, 0, 3), 5));
    listing_line(" LABEL VARIABLES : " + (l1 > 0 ? N(varnames, off + l1) : std::string(8, ' ')) +
                 (l2 > 0 ? N(varnames, off + l2) : std::string(8, ' ')));
    std::string line = reduced ? " VARIABLES:" : " VARIABLES: ";
    for (std::int32_t v = 1; v <= nv; ++v) {
        // Every fifth variable closes a line; continuation lines start with blanks as wide as the
        // VARIABLES heading, so the numbers line up.
        if (v > 1 && (v - 1) % 5 == 0) {
            listing_line(line);
            line = std::string(reduced ? 11 : 12, ' ');
        }
        line += reduced ? "  " + I(v, 3) + " " + N(varnames, off + v) : I(v, 4) + " " + N(varnames, off + v);
    }
    listing_line(line);
    LINUP(2, 0);
    listing_line(" " + std::string(79, '-'));
    listing_line("");
}

// The tail of a per-variable array from a record type's offset.
template <class T>
std::span<T> from(std::vector<T>& v, std::int32_t off) {
    return std::span<T>(v).subspan(static_cast<std::size_t>(off));
}

// The variable table of a record type's nv variables from offset off of
// the per-variable arrays, without its label variables (VUSE lists them).
void variable_table(std::int32_t off, std::int32_t nv, std::int32_t l1, std::int32_t l2) {
    // The table is left out when off+1..off+nv runs past LVAL or VUSE holds fewer than nv entries;
    // e.g. off 10 and nv 4 need 14 LVAL entries.
    if (nv <= 0 || off < 0 || static_cast<std::int64_t>(off) + nv > ws::size(ws::LVAL) || nv > ws::size(ws::VUSE))
        return;
    // The same bound applies to every other per-variable array read below.
    for (const std::int32_t j : {ws::VNAM, ws::XMIN, ws::XMAX, ws::XMIS, ws::LNAM})
        if (static_cast<std::int64_t>(off) + nv > ws::size(j)) return;
    std::vector<std::int32_t> use(static_cast<std::size_t>(nv));
    // Each variable gets its own number, and the two label variables get 0, which is how the table
    // leaves them out.
    for (std::int32_t v = 1; v <= nv; ++v) use[static_cast<std::size_t>(v - 1)] = v == l1 || v == l2 ? 0 : v;
    ws::store_ints(ws::VUSE, use);
    auto vnam = ws::blanked_names(ws::VNAM);
    auto xmin = ws::floats(ws::XMIN), xmax = ws::floats(ws::XMAX), xmis = ws::floats(ws::XMIS);
    auto lval = ws::ints(ws::LVAL), lnam = ws::ints(ws::LNAM);
    const auto vals = ws::floats(ws::VALS);
    auto nams = ws::names(ws::NAMS);
    // VALS and NAMS go whole, not from off: the LVAL and LNAM entries are positions in them.
    RITECB(nv, from(vnam, off), from(xmin, off), from(xmax, off), from(xmis, off), vals, from(lval, off), nams,
           from(lnam, off), use);
    // The table names categories that had none.
    ws::store_names(ws::NAMS, nams);
}

}  // namespace

void DAPNAM(std::span<const Name8> filenames, std::span<const Name8> typenames, std::span<const Name8> varnames,
            std::int32_t f, std::int32_t level, std::int32_t role) {
    // Word 1 of the file's header is the base position of its record-type names and word 2 is
    // their count; record type j gives its level (word 1), label variables (2, 3), variable offset
    // (4) and count (5).
    STRACE("DAPNAM  ", 0);
    const std::int32_t ntypes = IVALU(f, 0, 2);
    const std::int32_t base = IVALU(f, 0, 1);
    // The rule spans 16 columns for the indented type name, 16 for the two label names, then five
    // name columns.
    if (ntypes > 1) {
        LINUP(1, 0);
        std::string head = " " + std::string(16, '-') + " " + std::string(16, '-');
        for (int k = 0; k < 5; ++k) head += " " + std::string(8, '-');
        listing_line(head);
    }
    // The loop stops at the first record type whose pointer is 0, even if the count says more.
    for (std::int32_t j = 1; j <= ntypes && IPOINT(f, j) != 0; ++j) {
        const std::int32_t off = IVALU(f, j, 4);
        const std::int32_t nv = std::max(0, IVALU(f, j, 5));
        const std::int32_t l1 = IVALU(f, j, 2), l2 = IVALU(f, j, 3);
        if (ntypes != 1) {
            // The clamp keeps 8 - lv from going negative; e.g. level 2 puts two blanks before the
            // type name and six after it.
            const std::int32_t lv = std::clamp(IVALU(f, j, 1), 0, 7);
            LINUP(lines_of(nv), 0);
            std::string line = " " + std::string(static_cast<std::size_t>(lv), ' ') +
                               N(typenames, static_cast<std::int64_t>(base) + j) +
                               std::string(static_cast<std::size_t>(8 - lv), ' ') + " " +
                               (l1 > 0 ? N(varnames, off + l1) : std::string(8, ' ')) +
                               (l2 > 0 ? N(varnames, off + l2) : std::string(8, ' '));
            for (std::int32_t v = 1; v <= nv; ++v) {
                const std::string name = N(varnames, static_cast<std::int64_t>(off) + v);
                // The first line takes five names after the 34 columns of type and labels;
                // variables 6, 11 and so on start a new line of 35 blanks, so every name begins in
                // the same column.
                if (v > 5 && (v - 1) % 5 == 0) {
                    listing_line(line);
                    line = std::string(35, ' ') + name;
                } else {
                    line += " " + name;
                }
            }
            listing_line(line);
        } else {
            summary(filenames, varnames, f, off, nv, l1, l2, role);
        }
        if (level >= 2) variable_table(off, nv, l1, l2);
    }
    STRACE("DAPNAM  ", 1);
}

// For each FNAM slot, prints the file line with words 0 to 5 of its header. Each record type
// follows with one arrow per level (up to five), its own six words and its variable names five to
// a line. Record types named "-.RECT.-" are not listed.
void ADFILE(std::int32_t dump) {
    STRACE("ADFILE  ", 0);
    const auto files = ws::blanked_names(FNAM);
    const auto types = ws::blanked_names(RNAM);
    const auto vars = ws::blanked_names(ws::VNAM);
    const auto words = [](std::int32_t f, std::int32_t j) {
        std::string s;
        for (std::int32_t k = 0; k < 6; ++k) s += I(IVALU(f, j, k), 5);
        return s;
    };
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(files.size()); ++i) {
        LINUP(2, 0);
        listing_line("");
        listing_line(" FILE = " + N(files, i) + " ---------------  POINTERS =" + words(i, 0));
        const std::int32_t base = IVALU(i, 0, 1);
        for (std::int32_t j = 1; j <= IVALU(i, 0, 2) && IPOINT(i, j) != 0; ++j) {
            const std::string name = N(types, static_cast<std::int64_t>(base) + j);
            if (name == "-.RECT.-") continue;
            std::string prefix;
            // For example, level 2 gives two arrows then nine blanks: the prefix is always fifteen
            // columns wide.
            for (std::int32_t k = 1; k <= 5; ++k) prefix += IVALU(i, j, 1) >= k ? "-->" : "   ";
            LINUP(2, 0);
            listing_line(" " + prefix + "RECTYPE = " + name + " POINTERS =" + words(i, j));
            const std::int32_t off = IVALU(i, j, 4), nv = std::max(0, IVALU(i, j, 5));
            LINUP(lines_of(nv), 0);
            std::string line = std::string(18, ' ') + "VNAMES = ";
            for (std::int32_t v = 1; v <= nv; ++v) {
                if (v > 1 && (v - 1) % 5 == 0) {
                    listing_line(line);
                    line = std::string(27, ' ');
                }
                line += N(vars, static_cast<std::int64_t>(off) + v) + "  ";
            }
            listing_line(line);
        }
    }
    // The reduced data-manager host never reads the argument.
    if (dump != 0 && !services().data_manager.reduced) DMPCCN(2, "ADFILE  ");
    STRACE("ADFILE  ", 1);
}

}  // namespace zolm::dm
