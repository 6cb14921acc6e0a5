// RDTRAN: locates a problem's transformation paragraph, sizes the block's
// tables from the free workspace, compiles the statements and stores the
// block with its listing notes.
#include "flib/instructions/transform/trcomp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/getstr.h"
#include "flib/instructions/reader/trwords.h"
#include "flib/instructions/transform/trcomp_detail.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

using namespace trwords;

// Code words allowed when no workspace is set up.
constexpr std::int32_t kUnsizedCode = 1 << 20;

// Copies every character of the fixed-width name, trailing blanks included, so the listing lines
// below show the paragraph name at its full width.
std::string para_text(const Name8& n) { return std::string(n.data(), n.size()); }

// The table sizes for one compile. The defaults stand when no workspace is set up; size_tables
// replaces them otherwise.
struct Space {
    // A single cap shared by the constants table and the names table: RDTRAN passes it as both
    // name_limit and const_limit.
    std::int32_t limit = kMaxConstants;  // constants and names
    // A cap on code words plus stacked operators. emit and push check the two together, since each
    // stacked operator later becomes one code word.
    std::int32_t code = kUnsizedCode;    // code words and operator stack
    // Set when IVTYPE(ws::TRNT) is not 2. The block's constants are then stored as 8-byte doubles
    // instead of 4-byte floats.
    bool double_precision = false;
};

// Units of one code word, one constant and one name that the free workspace
// holds; the tables beyond the cap of 3000 leave their room to the code.
Space size_tables() {
    Space s;
    if (memdir().LENGTH <= 0) return s;
    // A constant costs 3 units in double precision and 1 otherwise. A set of one code word, one
    // constant and one name therefore costs w = 4 units in single precision and w = 6 in double.
    s.double_precision = IVTYPE(ws::TRNT) != 2;
    const std::int32_t c = s.double_precision ? 3 : 1;
    const std::int32_t w = 1 + c * 1 + 2;
    const std::int32_t n = MXLNTH(3, w, 0);
    // No room for even one set: both caps become 0, and RDTRAN then stops with error 18.
    if (n <= 0) {
        s.limit = s.code = 0;
        return s;
    }
    s.limit = std::min(n, kMaxConstants);
    // Beyond the cap, each surplus set lends its constant and name units to code words. For
    // example, with w = 6 and n = 4000, limit is 3000 and code is 4000 + 1000 * 5 = 9000.
    s.code = n > kMaxConstants ? n + (n - kMaxConstants) * (w - 1) : n;
    return s;
}

// Builds a constant's 8-byte stored slot, which starts zero-filled. Seeds and text pieces keep
// their 4 raw bytes, blank-padded in double precision. Doubles take the whole slot. In single
// precision, characters keep their raw bytes and values are narrowed to a float in the first 4
// bytes.
std::array<unsigned char, 8> slot(double v, trdetail::Raw raw, const std::array<char, 4>& bytes, bool dbl) {
    std::array<unsigned char, 8> out{};
    if (raw == trdetail::Raw::seed || raw == trdetail::Raw::text) {
        std::memcpy(out.data(), bytes.data(), 4);
        if (dbl) std::fill(out.begin() + 4, out.end(), ' ');
    } else if (dbl) {
        std::memcpy(out.data(), &v, 8);
    } else {
        const float f = raw == trdetail::Raw::chars ? 0.0f : static_cast<float>(v);
        if (raw == trdetail::Raw::chars) {
            std::memcpy(out.data(), bytes.data(), 4);
        } else {
            std::memcpy(out.data(), &f, 4);
        }
    }
    return out;
}

// Lists names from index `from` on, eight per line. Each line has a 7-blank indent and one blank
// before each 8-character name. For example, 10 names give one full line and then a line of 2.
void list_names(const std::vector<Name8>& names, std::size_t from) {
    std::string line;
    std::int32_t in_line = 0;
    for (std::size_t k = from; k < names.size(); ++k) {
        if (in_line == 0) line = std::string(7, ' ');
        line += ' ';
        line.append(names[k].data(), 8);
        if (++in_line == 8) {
            listing_line(line);
            in_line = 0;
        }
    }
    // Prints the last, partly filled line.
    if (in_line > 0) listing_line(line);
}

// The block holds no transformations.
void drop_block(TRANBK::Entry& e) {
    e.ncode = 0;
    e.added = 0;
    e.nnames = kReservedNames;
    e.ncons = 0;
    e.code.clear();
    e.cons.clear();
    e.names.clear();
    e.work = 0;
}

// A block used again by a later problem adds its new variables again,
// behind that problem's nv case variables: the code words that name them
// move with the count of case variables before them.
void reuse_new_variables(TRANBK::Entry& e, std::int32_t nv, std::vector<Name8>& names, std::int32_t& added) {
    // Code words -first through -last read the block's new variables, and the words from
    // kTargetBase + first on assign them. Because the words are negative, subtracting delta moves
    // each variable number up by delta. For example, with added_after 5, added 2 and nv 8, delta
    // is 3: -6 becomes -9 and -(kTargetBase + 6) becomes -(kTargetBase + 9).
    const std::int32_t delta = nv - e.added_after;
    if (delta != 0) {
        const std::int32_t first = e.added_after + 1, last = e.added_after + e.added;
        for (auto& w : e.code) {
            if (w <= -first && w >= -last) {
                w -= delta;
            } else if (w <= -(kTargetBase + first) && w >= -(kTargetBase + last)) {
                w -= delta;
            }
        }
        // Records the new base so that a later reuse shifts from here and not from the original
        // compile.
        e.added_after = nv;
    }
    // The caller's name list is cut or padded with blank names to exactly nv entries, so the
    // appended names take positions nv + 1 onward.
    names.resize(static_cast<std::size_t>(std::max(nv, 0)), name8(""));
    const auto from = e.names.begin() + kReservedNames;
    // Copies at most `added` names from behind the reserved ones, bounded by what the stored table
    // actually holds.
    names.insert(names.end(), from, from + std::min<std::ptrdiff_t>(e.added, e.names.end() - from));
    added = e.added;
}

}  // namespace

void RDTRAN(std::int32_t nv, std::int32_t& error, std::int32_t& stmt, std::int32_t& errpos, std::int32_t block,
            std::vector<Name8>& names, std::int32_t& added) {
    error = 0;
    errpos = 0;
    added = 0;
    auto& tb = tranbk();
    auto& b = pbuf();
    auto& c = ctlrdr();
    // Blocks are numbered from 1. Any number outside the TRANBK entries is error 1.
    if (block < 1 || block > static_cast<std::int32_t>(tb.entry.size())) {
        error = 1;
        return;
    }
    auto& e = tb.entry[static_cast<std::size_t>(block - 1)];
    const std::string pname = para_text(e.name);
    std::int32_t pos = 1, st = 0;
    GETSTR(pos, e.name, st);
    stmt = pos;
    // st 0 means the paragraph was found at pos. st 1 means the problem does not use it. Any other
    // status is error 1.
    if (st != 0 && st != 1) {
        error = 1;
        return;
    }
    const bool listing = pcunits().print_level() > 2;
    if (st == 1) {
        // A block that is already empty is left alone and produces no listing note.
        if (e.ncode == 0) return;
        drop_block(e);
        if (listing) {
            // The line count given to LINUP matches the lines that follow: two blanks, the message
            // and two blanks.
            LINUP(5, 0);
            for (const char* l : {"", ""}) listing_line(l);
            listing_line("   " + pname + " PARAGRAPH NOT USED IN THIS PROBLEM.");
            for (const char* l : {"", ""}) listing_line(l);
        }
        return;
    }
    // The text: the stored instructions up to the paragraph's end.
    const std::int32_t nchar = std::clamp<std::int32_t>(c.nchar, 0, static_cast<std::int32_t>(b.text.size()));
    // The stored end is used only when the stored start matches where the paragraph was found.
    // Otherwise the text runs to just before the nearest later paragraph mark. For example, with
    // pos 100 and marks at 40, 180 and 250, bound becomes 179.
    std::int32_t bound = e.start == pos && e.end > 0 ? e.end : nchar;
    if (bound == nchar) {
        for (const auto p : b.lpnm) {
            if (p > pos && p - 1 < bound) bound = p - 1;
        }
    }
    bound = std::clamp(bound, 0, nchar);
    // The block keeps its own copy of all nchar characters, taken before MOVBLK changes b.text.
    // Reading is limited to bound through the span below.
    e.source.assign(b.text.begin(), b.text.begin() + nchar);
    const std::span<const char> text(e.source.data(), e.source.size());
    // Behind the paragraph's mark and name.
    {
        float v;
        std::int32_t len, kind, s2;
        std::array<char, 8> w{};
        std::int32_t p = pos;
        GETHNG(text.first(static_cast<std::size_t>(bound)), p, v, w, -8, len, kind, s2);
        // When the first word is the paragraph mark, the word after it is the paragraph name,
        // which is also skipped.
        if (kind == kSpecial && (w[0] == '/' || w[0] == '$')) {
            ++p;
            GETHNG(text.first(static_cast<std::size_t>(bound)), p, v, w, -8, len, kind, s2);
        }
        const std::int32_t mark = pos;
        pos = std::min(p, bound);
        // Nobody else reads this paragraph: it leaves the unread-text report.
        MOVBLK(b.text, mark, bound);
    }
    bool empty = true;
    // The paragraph counts as empty when every character after pos up to bound is a blank or a
    // tab.
    for (std::int32_t p = pos + 1; p <= bound && empty; ++p) {
        const char ch = text[static_cast<std::size_t>(p - 1)];
        empty = ch == ' ' || ch == '\t';
    }
    if (empty) {
        // An empty paragraph keeps the earlier problem's block. Only its new variables need
        // renumbering against this problem's nv.
        if (e.ncode > 0 && e.added > 0) reuse_new_variables(e, nv, names, added);
        if (listing) {
            LINUP(6, 0);
            for (const char* l : {"", ""}) listing_line(l);
            listing_line("   " + pname + " PARAGRAPH IS USED AS SPECIFIED IN PREVIOUS PROBLEM.");
            for (const char* l : {"", "", ""}) listing_line(l);
        }
        return;
    }
    const Space space = size_tables();
    // New names become case variables only for block 1, and only when the problem gave no ADD
    // count. Otherwise they are temporary names.
    const bool new_vars = block == 1 && problm().add_count == kAddNotGiven;
    // The compile.
    std::vector<Name8> table;
    // The names table starts with the reserved names, so names the paragraph adds begin at index
    // kReservedNames.
    for (const auto w : kReservedNameWords) table.push_back(name8(w));
    trdetail::Constants cons;
    const double m = static_cast<double>(pcmiss().word[0]);
    // The constants table begins with four values derived from the first missing-value word; the
    // paragraph's own constants follow them.
    cons.value = {m, 2 * m, -2 * m, 0.0};
    std::vector<std::int32_t> code;
    // Every failure empties the block, so a failed compile never leaves code from an earlier
    // problem in place. errpos takes pos as the compiler left it, at the error.
    auto fail = [&](std::int32_t number, std::int32_t at) {
        error = number;
        errpos = at;
        drop_block(e);
    };
    stmt = pos + 1;
    if (nv > kMaxVariable) return fail(14, pos);
    if (space.limit <= 0) return fail(18, pos);
    // The compiler sees only the first nv names, even if the caller's list is longer.
    const std::span<const Name8> vars(names.data(),
                                      std::min<std::size_t>(names.size(), static_cast<std::size_t>(std::max(nv, 0))));
    ArgContext ctx;
    ctx.text = text;
    ctx.bound = bound;
    ctx.variables = vars;
    ctx.names = &table;
    ctx.name_limit = space.limit;
    ctx.constants = &cons.value;
    ctx.const_limit = space.limit;
    ctx.new_variables = new_vars;
    ctx.double_precision = space.double_precision;
    trdetail::StatementCompiler sc(ctx, cons, code, space.code, e.name);
    if (const auto err = sc.run(pos, stmt); err != 0) return fail(err, pos);
    // Pads the raw kinds and bytes to the length of the values, so slot() below can index all
    // three vectors together.
    cons.fit();
    // New variables: names 8 and on become case variables NV + 1 and on.
    const auto extra = static_cast<std::int32_t>(table.size()) - kReservedNames;
    if (new_vars && extra > 0) {
        if (nv + extra > kMaxVariable) return fail(14, pos);
        for (auto& w : code) {
            // Name words past the reserved ones become case variable words. For example, with nv
            // 10, name kReservedNames + 2 becomes variable 12. Assignment targets of names become
            // targets of those variables in the same way.
            if (w < -kNameBase && w >= -(kNameBase + kMaxNames) && -w - kNameBase > kReservedNames) {
                w = -(nv + (-w - kNameBase - kReservedNames));
            } else if (w < -kNameTargetBase && -w - kNameTargetBase > kReservedNames) {
                w = -(kTargetBase + nv + (-w - kNameTargetBase - kReservedNames));
            }
        }
    }
    if (listing) {
        // One line for the header, plus one heading and one line per eight names when names were
        // added. For example, 10 names give 1 + 1 + 2 = 4 lines.
        const std::int32_t lines = 1 + (extra > 0 ? 1 + (extra + 7) / 8 : 0);
        LINUP(lines, 0);
        listing_line(" ***** " + pname + " PARAGRAPH IS USED *****");
        if (extra > 0) {
            listing_line(std::string(new_vars ? "    NEW VARIABLES DEFINED IN " : "     TEMPORARY NAMES USED IN ") +
                         pname + " PARAGRAPH");
            list_names(table, kReservedNames);
        }
    }
    // The caller's list is cut or padded to nv, and the new variables follow in table order,
    // matching the renumbering above.
    if (new_vars && extra > 0) {
        names.resize(static_cast<std::size_t>(std::max(nv, 0)), name8(""));
        names.insert(names.end(), table.begin() + kReservedNames, table.end());
        added = extra;
    }
    // added stays 0 unless names became variables, so temporary names are never replayed by a
    // later reuse.
    e.added = added;
    e.added_after = nv;
    e.double_precision = space.double_precision;
    e.code = std::move(code);
    e.ncode = static_cast<std::int32_t>(e.code.size());
    e.ncons = static_cast<std::int32_t>(cons.value.size());
    e.cons.clear();
    for (std::size_t k = 0; k < cons.value.size(); ++k) {
        e.cons.push_back(slot(cons.value[k], cons.raw[k], cons.bytes[k], e.double_precision));
    }
    e.nnames = static_cast<std::int32_t>(table.size());
    e.names = std::move(table);
    // The working length is the code words plus the largest RANK argument count minus one, never
    // less than the code length. For example, 50 words and RANK of 4 give 53.
    e.work = e.ncode + std::max(sc.rank_args(), 1) - 1;
    if (sc.used_before_count() > 0) {
        GETSEM(-1, "/ THESE NEW VARIABLES ARE USED BEFORE THEY ARE DEFINED (OR ARE NEVER DEFINED) --//");
        LINUP(1, 0);
        list_names(sc.used_before(), 0);
        // used_before keeps only the first eight names, while the count goes on, hence this note.
        if (sc.used_before_count() >= 8) {
            GETSEM(-1, "/ ONLY THE FIRST EIGHT SUCH VARIABLES WERE PRINTED.  THERE MAY BE MORE.//");
        }
    }
}

}  // namespace zolm
