/*
 * Converts between typed text and the fixed slots of a case record, and back into display text. A
 * slot is a status byte, kSlotPresent when filled, followed by the value bytes. storeval chooses
 * the parse by variable type: padded text, a parsed date, a category item, or a checked number.
 * put then writes the status byte and the body. For display, rowline starts from a blank line of
 * the given length, and place writes each variable's text into its columns, clipped at the line's
 * end.
 */
#include "dataentry/logic/kivalue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "dataentry/logic/kidate.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/names.h"

namespace zolm::ki {

namespace {

void put(std::string& rec, const Variable& v, const std::string& body) {
    // storeval, the caller here, first checks that the slot fits in rec; put itself writes without
    // checking.
    rec[static_cast<std::size_t>(v.slot)] = static_cast<char>(kSlotPresent);
    rec.replace(static_cast<std::size_t>(v.slot) + 1, body.size(), body);
}

// Writes text at column at of the line, cut or blank-padded to width and
// clipped at the end of the line.
void place(std::string& line, int at, std::string_view text, int width) {
    if (width <= 0 || at < 0) return;
    std::string field(text.substr(0, static_cast<std::size_t>(width)));
    field.resize(static_cast<std::size_t>(width), ' ');
    // Columns past the line's end are dropped, so a field near the right edge is cut rather than
    // wrapped.
    for (std::size_t i = 0; i < field.size() && static_cast<std::size_t>(at) + i < line.size(); ++i)
        line[static_cast<std::size_t>(at) + i] = field[i];
}

}  // namespace

bool slot_present(const Variable& v, const std::string& rec) {
    // The size test comes before the status byte is read, so a record too short for the slot
    // counts as empty.
    return v.slot >= 0 && static_cast<std::size_t>(v.slot + slot_size(v)) <= rec.size() &&
           static_cast<std::uint8_t>(rec[static_cast<std::size_t>(v.slot)]) == kSlotPresent;
}

std::string slot_body(const Variable& v, const std::string& rec) {
    return rec.substr(static_cast<std::size_t>(v.slot) + 1, static_cast<std::size_t>(slot_size(v) - 1));
}

std::string catshow(const Variable& v, std::string_view item) {
    const auto pieces = item_pieces(item);
    // item_pieces always returns at least one piece, so pieces[0] exists. A nonzero style wants
    // the second piece and gets empty text when there is none.
    return std::string(v.style != 0 ? (pieces.size() > 1 ? pieces[1] : std::string_view{}) : pieces[0]);
}

std::optional<double> entry_number(std::string_view t, bool exponent) {
    std::string s(kit::trim(t));
    std::size_t at = 0, digits = 0;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
    for (; at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); ++at) ++digits;
    // digits counts digits on both sides of the point, so .5 and 5. are taken, but a lone point or
    // sign is not.
    if (at < s.size() && s[at] == '.')
        for (++at; at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); ++at) ++digits;
    if (digits == 0) return std::nullopt;
    if (exponent && at < s.size() && std::string_view("EeDd").find(s[at]) != std::string_view::npos) {
        // D is rewritten to E in the copy, so strtod reads a port-file value such as 1.5D3 as
        // 1500.
        s[at] = 'E';
        std::size_t e = at + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        const std::size_t from = e;
        while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
        // An exponent letter without digits leaves at on the letter, so the end test refuses it.
        // For example, 1E stops at 1, not 2.
        if (e > from) at = e;
    }
    // Any leftover character rejects the whole text, including an exponent when exponent is false.
    if (at != s.size()) return std::nullopt;
    return std::strtod(s.c_str(), nullptr);
}

std::optional<std::string> numcheck(std::string_view text, const Variable& v) {
    const std::string_view t = kit::trim_right(text);
    // Only digits, signs and points pass, so an exponent is refused here even though entry_number
    // could read one.
    const bool chars_ok = std::all_of(t.begin(), t.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
    // Only a well-formed number is taken: "1-2" is refused rather than read as 1.
    const auto x = chars_ok ? entry_number(t, false) : std::nullopt;
    if (!x) return "Illegal number -- hit any key to continue";
    // Both bounds are inclusive: a value equal to maximum or minimum is accepted.
    if (*x > v.maximum) return "Larger than allowable value -- hit any key to continue";
    if (*x < v.minimum) return "smaller than allowable value -- hit any key to continue";
    return std::nullopt;
}

std::vector<std::string_view> item_pieces(std::string_view item) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0;;) {
        // Each colon or equals sign starts a new piece, so Male = 1 gives Male and 1, and an item
        // with neither is its own only piece.
        const auto end = item.find_first_of(":=", at);
        out.push_back(kit::trim(item.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
        if (end == std::string_view::npos) return out;
        at = end + 1;
    }
}

int catfind(std::string_view typed, const Variable& v) {
    const auto want = kit::trim(typed);
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        // Blank items are skipped, so they can never be chosen.
        if (kit::trim(v.items[i]).empty()) continue;
        for (auto piece : item_pieces(v.items[i]))
            if (kit::same_name_nocase(piece, want)) return static_cast<int>(i);
    }
    return -1;
}

int storeval(const Variable& v, std::string& rec, std::string_view typed, std::string* message) {
    if (v.slot < 0 || static_cast<std::size_t>(v.slot + slot_size(v)) > rec.size()) return 0;
    switch (v.type) {
        case kText: {
            // A negative length counts as 0; the text is cut or blank-padded to exactly length
            // characters.
            std::string body(typed.substr(0, static_cast<std::size_t>(std::max(v.length, 0))));
            body.resize(static_cast<std::size_t>(std::max(v.length, 0)), ' ');
            put(rec, v, body);
            return 1;
        }
        case kDate: {
            // A refused date only sounds the bell: no message waits for a
            // key, so that the value typed next is taken whole.
            const auto d = parsedate(v.style, typed);
            if (!d) return 0;
            put(rec, v, *d);
            return 1;
        }
        case kCategory: {
            const int i = catfind(typed, v);
            if (i < 0) return 0;
            std::string item = v.items[static_cast<std::size_t>(i)];
            // The item's text fills the slot rather than its index, cut or padded to kItemWidth.
            item.resize(kItemWidth, ' ');
            put(rec, v, item);
            return 1;
        }
        default: {
            if (auto refused = numcheck(typed, v)) {
                if (message) *message = *refused;
                return 0;
            }
            // numcheck has already accepted the text, so entry_number is sure to give a value
            // here.
            put(rec, v, real_bytes(*entry_number(typed, false)));
            return 1;
        }
    }
}

void datecell(const Variable& v, const std::string& rec, std::string& line) {
    const std::string text = slot_present(v, rec) ? showdate(v.style, slot_body(v, rec).substr(0, 8)) : "";
    place(line, v.colpos, text, v.width - 1);
}

void catcell(const Variable& v, const std::string& rec, std::string& line) {
    const std::string text = slot_present(v, rec) ? catshow(v, slot_body(v, rec)) : "";
    place(line, v.colpos + 1, text, v.width - 1);
}

std::string rowline(const std::vector<Variable>& vars, std::size_t length, const std::string& rec) {
    std::string line(length, ' ');
    for (const auto& v : vars) {
        const int w = v.width, p = v.colpos;
        const bool has = slot_present(v, rec);
        switch (v.type) {
            case kText:
                if (has) {
                    place(line, p, styled_text(v, slot_body(v, rec)), w - 1);
                } else {
                    // A missing text value shows its missing code at the column, cut to the column
                    // width.
                    place(line, p, v.missing_code, std::min<int>(w, static_cast<int>(v.missing_code.size())));
                }
                break;
            case kDate:
            case kCategory:
                if (has) v.type == kDate ? datecell(v, rec, line) : catcell(v, rec, line);
                else place(line, p + 1, v.missing_code, w - 1);
                break;
            default:
                if (has) {
                    char buf[400];
                    // Decimals are clamped to 0..20 before formatting, and the number is
                    // right-aligned in width minus one characters.
                    const int dec = std::clamp(v.decimals, 0, 20);
                    std::snprintf(buf, sizeof buf, "%*.*f", std::max(w - 1, 0), dec, slot_real(rec, v.slot));
                    const std::string text(buf);
                    // A number too wide for its column becomes asterisks rather than being cut.
                    // With width 6 there are 5 characters, so 123456 with 0 decimals shows as
                    // *****.
                    place(line, p, static_cast<int>(text.size()) > w - 1 ? std::string(std::max(w - 1, 0), '*') : text,
                          w - 1);
                } else {
                    const int len = static_cast<int>(v.missing_code.size());
                    // A missing number is right-aligned: its code ends at column p + w - 2, the
                    // last of the w - 1 characters.
                    place(line, p + w - 1 - len, v.missing_code, len);
                }
        }
    }
    return line;
}

}  // namespace zolm::ki
