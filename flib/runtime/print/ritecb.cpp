/*
 * Prints the codebook table for a list of variables, one Table object per RITECB call. For each
 * listed variable, print_variable writes the stated minimum, maximum and missing value, then
 * either its codes with category names, its cut-point intervals, or, for a stack, only that first
 * line. Stacks are queued, up to five, and print_stacks lists their cells after the table's
 * closing rule. The column heading appears once, before the first printed variable. Category names
 * absent from NAMS are created, written back into nams and announced by a note.
 */
#include "flib/runtime/print/ritecb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

constexpr std::string_view kCreatedNote = "/ THE PROGRAM CREATED CATEGORY NAMES BEGINNING WITH ASTERISKS(*). //";
constexpr std::string_view kStackNote = "/ FOR STACK VARIABLES, LEFTMOST INDEX CHANGES FASTEST.//";
constexpr std::int32_t kMaxStacked = 5;

// A 1-based look-up that yields nothing outside the array.
template <typename T>
std::optional<T> at(std::span<const T> a, std::int64_t i) {
    if (i < 1 || i > static_cast<std::int64_t>(a.size())) return std::nullopt;
    return a[static_cast<std::size_t>(i - 1)];
}

std::string I(std::int64_t v, int w) {
    std::string s(static_cast<std::size_t>(w), ' ');
    ITOA(std::span<char>(s.data(), s.size()), static_cast<std::int32_t>(v), 1, w);
    return s;
}

std::string A(const Name8& n) {
    std::string s(n.data(), n.size());
    for (char& c : s)
        if (c == '\0') c = ' ';
    return s;
}

// A value in the 6-character free form, or blanks when it is not stated.
std::string A6(float v, bool has = true) {
    std::string s(6, ' ');
    if (has) FTOA(std::span<char>(s.data(), s.size()), v, 1, 6);
    return s;
}
std::string A6(const std::optional<float>& v) { return v ? A6(*v) : std::string(6, ' '); }

bool no_name(const Name8& n) {
    return std::all_of(n.begin(), n.end(), [](char c) { return c == '\0' || c == ' '; });
}

// The 4 characters of a code given as text, held in a float's bytes.
std::string text_code(float f) {
    char b[4];
    std::memcpy(b, &f, 4);
    std::string s(b, 4);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return "  " + s;
}

// The name created for a category without one: "*LAST" for the missing
// threshold, else "*" followed by the value in the free form without
// insignificant zeros.
Name8 created_name(float v, float miss) {
    // A value at or above the missing threshold in magnitude is named "*LAST". Otherwise, if FTOA
    // gives "2.500", the name is "*2.5", and "3.000" gives "*3".
    if (std::fabs(v) >= miss) return name8("*LAST");
    std::string s(7, ' ');
    FTOA(std::span<char>(s.data(), s.size()), v, 1, 7);
    s = std::string(kit::trim_left(s));
    // Cut after the last significant character: trailing zeros of the
    // decimals and a bare point go, an exponent stays whole.
    if (s.find('.') != std::string::npos && s.find_first_of("Ee") == std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return name8("*" + s);
}

void out(std::string_view text) { write_record(pcunits().listing_unit(), ' ', text); }

class Table {
public:
    Table(std::span<const Name8> vnam, std::span<const float> xmin, std::span<const float> xmax,
          std::span<const float> xmis, std::span<const float> vals, std::span<const std::int32_t> lval,
          std::span<Name8> nams, std::span<const std::int32_t> lnam)
        : vnam_(vnam),
          xmin_(xmin),
          xmax_(xmax),
          xmis_(xmis),
          vals_(vals),
          lval_(lval),
          nams_(nams),
          lnam_(lnam),
          miss_(pcmiss().word[0]),
          stated_(services().codebook.stated_values()) {}

    void print(std::span<const std::int32_t> list, std::int32_t n);

private:
    // A variable's value block in VALS, laid out by its count and marker. A negative count means
    // that many codes, held as text when the marker is negative. A positive count means cut
    // points, or a stack when the marker is negative.
    struct Group {
        std::int64_t p = 0;      // position of the first value
        float marker = 0;        // VALS(p-2)
        std::int64_t count = 0;  // VALS(p-1), truncated
    };

    // A value counts as stated only when its magnitude is below the missing threshold; a NaN fails
    // the test too.
    std::optional<float> stated(std::span<const float> a, std::int32_t v) const {
        const auto x = at(a, v);
        if (!x || !(std::fabs(*x) < miss_)) return std::nullopt;
        return x;
    }
    std::optional<Group> group(std::int32_t v) const;
    float val(std::int64_t p) const { return at(vals_, p).value_or(0.0f); }
    Name8 category_name(std::int32_t v, std::int64_t k, float value);
    void heading(std::int64_t k);
    void print_variable(std::int32_t v);
    void print_stacks();

    std::span<const Name8> vnam_;
    std::span<const float> xmin_, xmax_, xmis_, vals_;
    std::span<const std::int32_t> lval_;
    std::span<Name8> nams_;
    std::span<const std::int32_t> lnam_;
    float miss_;
    bool stated_;
    bool any_ = false;
    bool created_ = false;
    std::vector<std::int32_t> stacked_;
};

std::optional<Table::Group> Table::group(std::int32_t v) const {
    const auto l = at(lval_, v);
    if (!l || *l == 0) return std::nullopt;
    Group g;
    g.p = std::abs(static_cast<std::int64_t>(*l));
    // p must be at least 3 so that the marker at p-2 and the count at p-1 both exist.
    if (g.p < 3 || g.p - 1 > static_cast<std::int64_t>(vals_.size())) return std::nullopt;
    g.marker = val(g.p - 2);
    const float c = val(g.p - 1);
    if (!std::isfinite(c)) return std::nullopt;
    // A count past the store is cut to the values it holds.
    const std::int64_t room = static_cast<std::int64_t>(vals_.size()) - g.p + 1;
    g.count = static_cast<std::int64_t>(
        std::clamp<double>(std::trunc(c), -static_cast<double>(room), static_cast<double>(room)));
    if (g.count == 0) return std::nullopt;
    return g;
}

// The name slot is |LNAM(v)| + k - 1. A nonblank stored name is used as it is; otherwise a name is
// made, stored when the slot exists, and created_ is set either way.
Name8 Table::category_name(std::int32_t v, std::int64_t k, float value) {
    const auto l = at(lnam_, v);
    const std::int64_t q = l ? std::abs(static_cast<std::int64_t>(*l)) + k - 1 : 0;
    const bool stored = l && *l != 0 && q >= 1 && q <= static_cast<std::int64_t>(nams_.size());
    if (stored && !no_name(nams_[static_cast<std::size_t>(q - 1)])) return nams_[static_cast<std::size_t>(q - 1)];
    const Name8 made = created_name(value, miss_);
    if (stored) nams_[static_cast<std::size_t>(q - 1)] = made;
    created_ = true;
    return made;
}

void Table::heading(std::int64_t k) {
    if (any_) return;
    any_ = true;
    // The first printed variable reserves room for its lines together with the heading; later
    // calls return at once.
    LINUP(static_cast<std::int32_t>(std::min<std::int64_t>(k + 5, 1000)), 6);
    for (int i = 0; i < 3; ++i) out("");
    out(std::string("   VARIABLE        STATED VALUES FOR   ") + "         GROUP CATEGORY    INTERVALS");
    out(std::string("  NO.   NAME    MINIMUM MAXIMUM MISSING") + "   CODE  INDEX   NAME     .GT.   .LE.");
    out(std::string(" ---- --------  ------- ------- -------") + "  ------ ----- --------  ------ -------");
}

void Table::print_variable(std::int32_t v) {
    const auto g = group(v);
    const auto mn = stated_ ? stated(xmin_, v) : std::nullopt;
    const auto mx = stated_ ? stated(xmax_, v) : std::nullopt;
    const auto xm = at(xmis_, v);
    // nothing is true when neither limit is stated and the missing value is absent or equals the
    // threshold. Such a variable, or any variable when stated_ is false, is printed only if it has
    // a group.
    const bool nothing = !stated(xmin_, v) && !stated(xmax_, v) && (!xm || *xm == miss_);
    if (!g && (nothing || !stated_)) return;
    const auto ms = stated_ ? stated(xmis_, v) : std::nullopt;
    // Stacks print only their first line here; their cells follow in print_stacks.
    const bool stack = g && g->marker < 0 && g->count > 0;
    const std::int64_t lines = g && !stack ? std::abs(g->count) : 0;
    heading(lines);
    LINUP(static_cast<std::int32_t>(std::min<std::int64_t>(lines + 5, 1000)), 2);
    const std::string head = I(v, 4) + "  " + A(name_at(vnam_, v)) + " ";
    const std::string stated_cols = "  " + A6(mn) + "  " + A6(mx) + "  " + A6(ms);
    out("");
    if (!g || stack) {
        // Stacks beyond the fifth still print this line but get no cell list.
        if (stack && static_cast<std::int32_t>(stacked_.size()) < kMaxStacked) stacked_.push_back(v);
        out(head + stated_cols);
        return;
    }
    if (g->count < 0) {
        // Codes; a code equal to the missing threshold (a free slot) is not listed.
        const bool text = g->marker < 0;
        bool first = true;
        for (std::int64_t k = 1; k <= -g->count; ++k) {
            const float c = val(g->p + k - 1);
            if (!text && c == miss_) continue;
            const std::string code = text ? text_code(c) : A6(c);
            const std::string rest = code + I(k, 5) + "  " + A(category_name(v, k, c));
            // Continuation lines are indented 41 columns, the width of the number, name and
            // stated-value columns plus two, so the codes line up.
            out(first ? head + stated_cols + "  " + rest : std::string(41, ' ') + rest);
            first = false;
        }
        if (first) out(head + stated_cols);
        return;
    }
    // Cut points: interval k lies above cut point k-1 up to cut point k.
    for (std::int64_t k = 1; k <= g->count; ++k) {
        const float upper = val(g->p + k - 1);
        // The first interval has no lower bound, and an upper bound at the threshold prints blank.
        const float lower = k > 1 ? val(g->p + k - 2) : 0.0f;
        const std::string rest = I(k, 13) + "  " + A(category_name(v, k, upper)) + "  " + A6(lower, k > 1) + "  " +
                                 A6(upper, std::fabs(upper) < miss_);
        // I(k, 13) spans the code column, so the index lands where the codes' index column is.
        out(k == 1 ? head + "  " + A6(mn) + "  " + A6(mx) + "  " + A6(ms) + rest : std::string(39, ' ') + rest);
    }
}

void Table::print_stacks() {
    if (stacked_.empty() || !stated_) return;
    LINUP(15, 3);
    GETSEM(-1, kStackNote);
    out("STACK VARIABLE CELL DEFINITIONS:");
    for (std::int32_t s : stacked_) {
        const auto g = group(s);
        // A stack's block holds the number of components m (0..5) at p, the component variables at
        // p+1..p+m, and their category counts at p+m+1..p+2m, each count taken as at least 1.
        const std::int64_t m = std::clamp<std::int64_t>(static_cast<std::int64_t>(val(g->p)), 0, kMaxStacked);
        std::vector<std::int32_t> comp;
        std::vector<std::int64_t> ncat;
        std::string names = A(name_at(vnam_, s));
        for (std::int64_t j = 1; j <= m; ++j) {
            comp.push_back(static_cast<std::int32_t>(val(g->p + j)));
            ncat.push_back(std::max<std::int64_t>(static_cast<std::int64_t>(val(g->p + m + j)), 1));
            names += "      " + A(name_at(vnam_, comp.back()));
        }
        LINUP(2, 0);
        out("");
        out(names);
        for (std::int64_t cell = 1; cell <= g->count; ++cell) {
            LINUP(1, 0);
            std::string line = I(cell, 5) + "   ";
            // The first component varies fastest.
            std::int64_t rest = cell - 1;
            for (std::size_t j = 0; j < comp.size(); ++j) {
                // Mixed-radix split: with counts {2,3}, cell 4 gives rest 3, so category 2 of the
                // first component, then rest 1 gives category 2 of the second.
                const std::int64_t gi = rest % ncat[j] + 1;
                rest /= ncat[j];
                const auto l = at(lnam_, comp[j]);
                const auto cg = group(comp[j]);
                Name8 nm = name8("");
                // The name is blank when the component has no name block or no group, or when the
                // category lies beyond its count.
                if (l && *l != 0 && cg && gi <= std::abs(cg->count)) {
                    const std::int64_t q = std::abs(static_cast<std::int64_t>(*l)) + gi - 1;
                    nm = name_at(std::span<const Name8>(nams_.data(), nams_.size()), q);
                }
                line += "      " + A(nm);
            }
            out(line);
        }
    }
    out(std::string(78, '-'));
    out("");
}

// Entries equal to 0 are skipped. The closing rule, the created-names note and the stack cells
// appear only after at least one variable printed.
void Table::print(std::span<const std::int32_t> list, std::int32_t n) {
    const std::int32_t cnt = std::min<std::int64_t>(n, static_cast<std::int64_t>(list.size()));
    for (std::int32_t i = 0; i < cnt; ++i) {
        const std::int32_t v = list[static_cast<std::size_t>(i)];
        if (v != 0) print_variable(v);
    }
    if (!any_) return;
    out(std::string(78, '-'));
    out("");
    if (created_) GETSEM(-1, kCreatedNote);
    print_stacks();
}

}  // namespace

void RITECB(std::int32_t n, std::span<const Name8> vnam, std::span<const float> xmin, std::span<const float> xmax,
            std::span<const float> xmis, std::span<const float> vals, std::span<const std::int32_t> lval,
            std::span<Name8> nams, std::span<const std::int32_t> lnam, std::span<const std::int32_t> list) {
    Table(vnam, xmin, xmax, xmis, vals, lval, nams, lnam).print(list, n);
}

}  // namespace zolm
