// FORANA and VARPRT: the reading format of whole records, the data-format
// report and the input-variable table.
#include <algorithm>
#include <array>
#include <string>

#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/instructions/format/format_detail.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

using fmt_detail::itoa_w;

// A record read whole is split into 8-character A items, at most 255 to a group once one list of
// 999 items is not enough.
constexpr std::int32_t kUnit = 8;          // characters per item of a whole record
constexpr std::int32_t kGroupItems = 255;  // items per group of a long record
constexpr std::int32_t kListItems = 999;   // items one list can count

// A list of 8-character A items that reads length characters.
std::string item_list(std::int32_t length) {
    // MKAFMT fills the 16-character buffer from the item size and the length, and trailing blanks
    // are cut from the result.
    std::array<char, 16> layout{};
    MKAFMT(kUnit, length, 0, 4, layout);
    std::string s(layout.data(), layout.size());
    s.resize(kit::trim_right(s).size());
    return s;
}

// Prints only above print level 2, and the label is chosen by kind − 2. For a FORMAT record the
// first words × 4 characters, trimmed, are printed in pieces of room characters. Example: line
// size 133 gives room 132, so 300 characters print on 3 lines.
void report(std::string_view text, std::int32_t words, std::int32_t kind, std::int32_t length) {
    static constexpr std::array<std::string_view, 5> kKinds = {"        ", "BINARY  ", "FREE    ", "STREAM  ",
                                                               "SLASH   "};
    auto& u = pcunits();
    if (u.print_level() <= 2) return;
    const std::int32_t unit = u.listing_unit();
    LINUP(2, 0);
    write_line(unit, "");
    write_line(unit, std::string(" DATA FORMAT: ") + std::string(kKinds[static_cast<std::size_t>(kind - 2)]));
    if (kind == kRecFormat) {
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(words, 0)) * 4);
        const std::string_view t = kit::trim(text.substr(0, n), " \t");
        if (!t.empty()) {
            const auto room = static_cast<std::size_t>(std::clamp(u.line_size() - 1, 10, 135));
            for (std::size_t p = 0; p < t.size(); p += room) {
                LINUP(1, 0);
                write_line(unit, " " + std::string(t.substr(p, room)));
            }
        }
    }
    if (kind != kRecBinary) {
        LINUP(1, 0);
        write_line(unit, " THE LONGEST RECORD MAY HAVE UP TO" + itoa_w(length, 5) + " CHARACTERS.");
    }
}

}  // namespace

// Binary records leave reading untouched, and a length of 0 or less gives an empty reading. A
// length up to 7999 (length/8 ≤ 999) uses one item list. Longer records use groups of 2040
// characters: length 10000 gives "(  4(255A 8)", and its remainder of 1840 continues after a comma
// with the first character of its list dropped. A length above 32767 only warns, at level 1.
void FORANA(std::string_view text, std::int32_t words, std::int32_t kind, std::int32_t length, std::string& reading) {
    if (kind < kRecFormat || kind > kRecSlash) return;
    if (kind != kRecBinary) {
        reading.clear();
        if (length <= 0) {
            // No record length: nothing can be read as whole records.
        } else if (length / kUnit <= kListItems) {
            reading = item_list(length);
        } else {
            if (length > 32767) {
                LINUP(2, 0);
                const std::int32_t unit = pcunits().listing_unit();
                write_line(unit, "");
                write_line(unit, " *** WARNING *** RECORD LENGTH (" + itoa_w(length, 9) + ") EXCEEDS 32767.");
                GETSER(1);
            }
            const std::int32_t group = kGroupItems * kUnit;
            std::string count = std::to_string(length / group);
            if (count.size() < 3) count.insert(0, 3 - count.size(), ' ');
            reading = "(" + count + "(" + std::to_string(kGroupItems) + "A" + itoa_w(kUnit, 2) + ")";
            const std::int32_t rest = length % group;
            reading += rest > 0 ? "," + item_list(rest).substr(1) : ")";
        }
    }
    report(text, words, kind, length);
}

namespace {

constexpr std::string_view kOneHead[3] = {"   VARIABLE  RECORD  COLUMN  INPUT   ",
                                          "  NO.   NAME   NO.  BEG  END FORMAT  ",
                                          "  --- -------- ---  ---  --- ------  "};
constexpr std::string_view kManyHead[3] = {" CASE  VARIABLE   RECD. COLUMN  INPUT  ",
                                           "  NO. NO.   NAME   NO.  BEG END FORMAT ",
                                           " ---- --- -------- ---  --- --- ------ "};

std::string letter(std::int32_t code) {
    switch (code) {
        case kFmtChar:
            return " A";
        case kFmtNumericE:
        case kFmtScaledE:
            return " E";
        default:
            return " F";
    }
}

// e points to one table entry: width at e[3], decimals at e[4] and the code at e[5].
std::string size_text(const std::int32_t* e) {
    std::array<char, 4> s{};
    BLDFMT(e[5], e[3], e[4], s);
    return std::string(s.data(), s.size());
}

// Two variables share each line, so every heading line is its pattern printed twice side by side.
class Table {
public:
    Table(bool many) : many_(many), unit_(pcunits().listing_unit()) {}

    void heading() {
        LINUP(3, 0);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string_view p = many_ ? kManyHead[k] : kOneHead[k];
            write_line(unit_, std::string(p) + std::string(p));
        }
    }
    // One line; the heading comes again after a page break.
    void line(const std::string& text) {
        // A page break is detected by the page number changing across LINUP, and the heading is
        // then repeated before the line.
        const std::int32_t page = pcunits().page_number();
        LINUP(1, 0);
        if (pcunits().page_number() != page) {
            heading();
            LINUP(1, 0);
        }
        write_line(unit_, text);
    }

private:
    bool many_;
    std::int32_t unit_;
};

}  // namespace

void VARPRT(std::span<const std::int32_t> table, std::span<const char> names, std::int32_t variables,
            std::int32_t cases_per_record, std::span<std::int32_t> print_formats, bool print_table) {
    // values is capped by the number of entries in the table, so a short table is never read past.
    // With no variables, values is 0 and k % nvar is never reached.
    const std::int64_t nvar = std::max(variables, 0);
    const std::int64_t cases = std::max(cases_per_record, 1);
    const std::int64_t values =
        std::min<std::int64_t>(nvar * cases, static_cast<std::int64_t>(table.size()) / kVarEntryWords);
    const auto name = [&](std::int64_t v) {
        const auto at = static_cast<std::size_t>(v) * 8;
        if (at + 8 > names.size()) return std::string(8, ' ');
        return std::string(names.data() + at, 8);
    };
    if (print_table && values > 0) {
        const bool many = cases > 1;
        // Passes LINUP the table's line count ((values + 1) / 2 lines plus 5), capped at 15.
        LINUP(0, static_cast<std::int32_t>(std::min<std::int64_t>((values + 1) / 2 + 5, 15)));
        LINUP(2, 0);
        const std::int32_t unit = pcunits().listing_unit();
        write_line(unit, "");
        write_line(unit, " I N P U T   V A R I A B L E S . . . . .");
        Table out(many);
        out.heading();
        std::string text;
        for (std::int64_t k = 0; k < values; ++k) {
            const std::int32_t* e = table.data() + k * kVarEntryWords;
            const std::int64_t var = k % nvar;
            if (many) {
                // Entry k belongs to case k / nvar + 1 and to variable k % nvar + 1.
                text += " " + itoa_w(k / nvar + 1, 4) + itoa_w(var + 1, 4) + " " + name(var) + itoa_w(e[0], 4) +
                        itoa_w(e[1], 5) + itoa_w(e[2], 4) + " " + letter(e[5]) + size_text(e) + " ";
            } else {
                text += " " + itoa_w(var + 1, 4) + " " + name(var) + itoa_w(e[0], 4) + itoa_w(e[1], 5) +
                        itoa_w(e[2], 5) + " " + letter(e[5]) + size_text(e) + "  ";
            }
            // A line is written after every second entry or after the last one, so an odd count
            // ends with a half line.
            if (k % 2 == 1 || k + 1 == values) {
                out.line(text);
                text.clear();
            }
        }
    }
    // Print formats of the variables from the fields of the first case.
    const std::int64_t n = std::min({nvar, values, static_cast<std::int64_t>(print_formats.size())});
    // Only print formats still 0 are filled, from the first nvar entries, which are those of case
    // 1. The result is 10 × (width + 1) + decimals, or 10 × width with no decimals, negated for A.
    // Examples: F8.2 gives 92, I5 gives 50 and A8 gives −80.
    for (std::int64_t v = 0; v < n; ++v) {
        auto& f = print_formats[static_cast<std::size_t>(v)];
        if (f != 0) continue;
        const std::int32_t* e = table.data() + v * kVarEntryWords;
        const std::int32_t width = std::clamp(e[3], 0, 1'000'000);
        const std::int32_t decimals = std::clamp(e[4], 0, 1'000'000);
        f = decimals > 0 ? 10 * (width + 1) + decimals : 10 * width;
        if (e[5] == kFmtChar) f = -f;
    }
}

}  // namespace zolm
