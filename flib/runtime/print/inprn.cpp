// Column headings and case lines of the case listing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/print/inprn.h"
#include "flib/runtime/print/inprn_layout.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

using detail::Column;

// Field width less one (w) and decimals (d) of a print-format code; the
// width is kept within a listing line.
std::int32_t code_width(std::int32_t code) { return std::min(std::abs(code) / 10, 130); }
std::int32_t code_decimals(std::int32_t code) { return std::abs(code) % 10; }

// Text right-aligned in the field of w + 1 columns after column c.
void put_right(std::string_view text, std::int32_t c, std::int32_t w) {
    const auto n = static_cast<std::int32_t>(text.size());
    BLMVCH(text, c + 1 + (w + 1 - n), n);
}

// The four characters of a value that is text (a text variable, a case
// label). A number read into one is no text: its bytes are shown as the PC
// shows them where it can (a zero byte as a blank) and a control character
// as "?", so that the listing stays text.
std::string four_chars(float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    for (char& ch : b) {
        const auto u = static_cast<unsigned char>(ch);
        if (u == 0) ch = ' ';
        else if (u < 0x20 || u == 0x7F) ch = '?';
    }
    return std::string(b, 4);
}

// Used length of a name: up to its last non-blank character.
std::int32_t name_length(const Name8& nm) {
    return static_cast<std::int32_t>(
        kit::trim_right(std::string_view(nm.data(), 8), std::string_view(" \0", 2)).size());
}

void put_value(std::int32_t v, float x, std::int32_t code, std::int32_t c, bool categories) {
    const std::int32_t w = code_width(code);
    const float miss = pcmiss().word[0];
    if (code < 0) {
        // A text variable: its four characters, "****" when missing.
        const std::string t = x == miss ? "****" : four_chars(x);
        put_right(std::string_view(t).substr(0, static_cast<std::size_t>(std::min(w, 4))), c, w);
        return;
    }
    if (x == miss) {
        put_right(std::string_view("MISSING").substr(0, static_cast<std::size_t>(std::min(w, 7))), c, w);
        return;
    }
    if (std::fabs(x) == 2 * miss) {
        const std::string_view t = x < 0 ? "LT MIN" : "GT MAX";
        put_right(t.substr(0, static_cast<std::size_t>(std::min(w, 6))), c, w);
        return;
    }
    if (categories) {
        if (const auto nm = services().case_listing.category_name(v, x); nm && name_length(*nm) > 0) {
            std::string t(nm->data(), static_cast<std::size_t>(std::min(w, 8)));
            t.resize(kit::trim_right(t, std::string_view(" \0", 2)).size());
            put_right(t, c, w);
            return;
        }
    }
    std::int32_t d = code_decimals(code);
    const double ax = std::fabs(static_cast<double>(x));
    if (ax > 0 && ax < std::pow(10.0, -d)) d = std::min(6 - w, 0);
    const std::int32_t room = d > 0 ? w - d - 1 : w;
    const bool too_big = ax >= std::pow(10.0, std::min(room, 10)) - 0.5;
    const bool real = d != 0 || ax > 1.0e9 || too_big || !std::isfinite(x);
    // The value is edited into the field's w + 1 columns; one that fills
    // them all (a sign or an exponent leaves no blank) would run into the
    // value before it, so it is edited again into the last w columns.
    std::string field(static_cast<std::size_t>(w + 1), ' ');
    if (!real) {
        ITOA(field, static_cast<std::int32_t>(std::round(static_cast<double>(x))), 1, w + 1);
    } else if (too_big) {
        DTOAF(field, x, 1, w + 1, -1);
    } else if (d >= 0) {
        DTOAF(field, x, 1, w + 1, d);
    } else {
        DTOA(field, x, 1, w + 1);
    }
    if (field[0] != ' ' && w > 1) {
        std::fill(field.begin(), field.end(), ' ');
        DTOAF(std::span<char>(field).subspan(1), x, 1, w, real && !too_big ? std::max(d, 0) : -1);
    }
    BLMVCH(field, c + 1, w + 1);
}

}  // namespace

void PRTCAS(std::int32_t ncase, std::span<const float> x, std::span<const std::int32_t> list, std::int32_t nvar) {
    const CaseListingProblem p = services().case_listing.problem();
    const float miss = pcmiss().word[0];
    const auto value = [&](std::int32_t v) {
        return v >= 1 && static_cast<std::size_t>(v) <= x.size() ? x[static_cast<std::size_t>(v - 1)] : miss;
    };
    BLINTG(ncase, 1, 5);
    for (std::int32_t k = 1; k <= 3; ++k) {
        const std::int32_t lv = p.labels[static_cast<std::size_t>(k - 1)];
        if (lv <= 0) continue;
        const float lx = value(lv);
        BLMVCH(lx == miss ? "****" : four_chars(lx), 3 + 4 * k, 4);
    }
    const std::int32_t s = detail::label_area(p);
    const std::int32_t ls = pcunits().line_size();
    std::int32_t c = s;
    for (const Column& col : detail::line_columns(p, list, nvar)) {
        const std::int32_t code = detail::print_code(col.var, false);
        const std::int32_t w = code_width(code);
        if (c + w >= ls - 1 && c > s) {
            BLRITE(0, 0);
            c = s;
        }
        put_value(col.var, value(col.var), code, c, p.category_names);
        c += w + 1;
    }
    BLRITE(0, 0);
}

std::int32_t PRTCAL(std::span<const Name8> names, std::span<const std::int32_t> list, std::int32_t n,
                    std::int32_t& nfit, std::int32_t hmode) {
    const CaseListingProblem p = services().case_listing.problem();
    const std::int32_t s = detail::label_area(p);
    const std::int32_t ls = pcunits().line_size();
    const auto cols = detail::line_columns(p, list, n);
    struct Field {
        std::int32_t var, c, w;
    };
    std::vector<Field> fields;
    std::int32_t c = s;
    nfit = 0;
    bool all_fit = true;
    for (const Column& col : cols) {
        const std::int32_t w = code_width(detail::print_code(col.var, true));
        if (c + w + 1 >= ls) {
            all_fit = false;
            break;
        }
        fields.push_back({col.var, c, w});
        if (col.entry >= 0) nfit = col.entry + 1;
        c += w + 1;
    }
    // Entries after the last variable that fits (skipped indices) fit too
    // when nothing was cut.
    if (all_fit) nfit = std::max(nfit, std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(list.size())));
    nfit = std::max(nfit, 1);

    // One name line when every name fits its field, else the names stand
    // vertically over as many lines as the longest name has characters.
    bool names_fit = true;
    std::int32_t longest = 1;
    for (const Field& f : fields) {
        const std::int32_t len = name_length(name_at(names, f.var));
        names_fit = names_fit && len <= f.w;
        longest = std::max(longest, len);
    }
    std::int32_t lines = names_fit ? 1 : longest;
    if (hmode == -1 && all_fit) lines = 1;
    const std::string_view cas = s >= 11 ? "  C A S E" : " CASE";
    const std::string nolabel = std::string("  NO. LABEL   ").substr(0, static_cast<std::size_t>(s));

    if (lines == 1) {
        BLMVCH(cas, 1, static_cast<std::int32_t>(cas.size()));
        for (const Field& f : fields) BLINTG(f.var, f.c + 1, std::min(f.w + 1, 5));
        BLRITE(0, 0);
        BLMVCH(nolabel, 1, static_cast<std::int32_t>(nolabel.size()));
        for (const Field& f : fields) {
            const Name8 nm = name_at(names, f.var);
            BLMVCH(std::string_view(nm.data(), nm.size()), f.c + 2, std::min(f.w, 8));
        }
        BLRITE(0, 0);
    } else {
        for (std::int32_t k = 1; k <= lines; ++k) {
            if (k == lines - 1) BLMVCH(cas, 1, static_cast<std::int32_t>(cas.size()));
            if (k == lines) BLMVCH(nolabel, 1, static_cast<std::int32_t>(nolabel.size()));
            for (const Field& f : fields) {
                const Name8 nm = name_at(names, f.var);
                if (k <= name_length(nm))
                    BLMVCH(std::string_view(&nm[static_cast<std::size_t>(k - 1)], 1), f.c + 2 + (f.w - 1) / 2, 1);
            }
            BLRITE(0, 0);
        }
    }
    const std::string under = std::string("----- --------").substr(0, static_cast<std::size_t>(std::min(s, 14)));
    BLMVCH(under, 1, static_cast<std::int32_t>(under.size()));
    for (const Field& f : fields) BLMVCM("-", f.c + 2, 1, f.w);
    BLRITE(0, 0);
    // The number line and the names on one line, or the vertical names;
    // then the underline.
    return (lines == 1 ? 2 : lines) + 1;
}

}  // namespace zolm
