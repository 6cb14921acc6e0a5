/*
 * Locates paragraphs in the stored instruction text and decides which paragraph a program reads
 * next. GETSTR first searches the ppnm/lpnm index, then the transformation entries, then scans the
 * raw text for a name after "/" or "$". IRIDNT has two routes. With end_required it picks the
 * earliest paragraph from names through GETSTR; otherwise it loads problems with LODBUF until one
 * starts with a known name. Both routes share pbuf, ctlrdr and probop. INDGET asks an interactive
 * user to pick an item by number or name and redisplays the choices until an answer is accepted.
 */
#include "flib/instructions/reader/getstr.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

// The standard paragraph words, in the order that IRIDNT reports them.
constexpr std::string_view kStandard[] = {"TRAN", "CONT", "INP", "VAR", "GR", "CAT", "PRIN", "SAV", "END", "FIN"};

// A paragraph named END (first 3 characters) or FINISH (first 7) stops the raw scan.
bool stops_scan(const Name8& w) { return CMPCHR(name8("END"), w, 3) || CMPCHR(name8("FINISH"), w, 7); }

}  // namespace

// A paragraph that no program reads is taken as the start of a new problem.
void new_problem_message() {
    // Callers reserve the listing lines first; IRIDNT calls LINUP(5, 0) before this.
    listing_line(" THE PROGRAM DID NOT FIND AN INTERACTIVE PARAGRAPH.");
    listing_line(" IT ASSUMES THE ABOVE INSTRUCTIONS BEGIN A NEW PROBLEM.");
    listing_line(" TO AVOID THIS MESSAGE, PLACE AN END-PARAGRAPH, FOLLOWED");
    listing_line(" BY A SLASH, BEFORE EACH PROBLEM EXCEPT THE FIRST.");
}

void GETSTR(std::int32_t& position, const Name8& name, std::int32_t& status) {
    const auto& b = pbuf();
    const auto& c = ctlrdr();
    status = 0;
    // Index entries starting before position are skipped; the first later entry whose name matches
    // is taken.
    for (std::size_t i = 0; i < b.ppnm.size(); ++i) {
        if (b.lpnm[i] < position) continue;
        if (CMPCHR(name, b.ppnm[i], 8)) {
            position = b.lpnm[i];
            return;
        }
    }
    // The index holds at most 200 paragraphs, so the slower searches run only when there are more
    // paragraphs than that.
    if (static_cast<std::int32_t>(b.ppnm.size()) < c.npara) {
        for (const auto& e : tranbk().entry) {
            if (e.start >= position && CMPCHR(name, e.name, 8)) {
                position = e.start;
                return;
            }
        }
        // Paragraphs beyond the index: a "/" or "$" followed by a name.
        const auto text = std::span<const char>(b.text).first(
            static_cast<std::size_t>(std::min<std::int32_t>(c.nchar, static_cast<std::int32_t>(b.text.size()))));
        // The raw scan starts after the last indexed mark, or at position if that is later.
        std::int32_t p = std::max(position, b.lpnm.empty() ? 1 : b.lpnm.back() + 1);
        bool after_mark = false;
        std::int32_t mark = 0;
        for (;;) {
            float v;
            Name8 w;
            std::int32_t len, kind, st;
            GETHNG(text, p, v, w, 8, len, kind, st);
            // The end of the text or a token error stops the scan.
            if (kind == kEndText || st != 0) break;
            // Only a name straight after a "/" or "$" counts as a paragraph, and the result is
            // that mark's position.
            if (after_mark && kind == kName) {
                if (stops_scan(w)) break;
                if (CMPCHR(name, w, 8)) {
                    position = mark;
                    return;
                }
            }
            after_mark = kind == kSpecial && (w[0] == '/' || w[0] == '$');
            if (after_mark) mark = p;
            ++p;
        }
    }
    status = 1;
    // When nothing matches, position becomes 1, or nchar with more than two paragraphs.
    position = c.npara > 2 ? c.nchar : 1;
}

void IRIDNT(std::int32_t& result, std::span<const Name8> names, std::int32_t mode) {
    const auto count = static_cast<std::int32_t>(names.size());
    // The default is the 1-based index of a name beginning with END, or -9 when names has none.
    std::int32_t def = -9;
    for (std::int32_t i = 0; i < count; ++i) {
        if (CMPCHR(names[static_cast<std::size_t>(i)], name8("END"), 3)) {
            def = i + 1;
            break;
        }
    }
    result = def;
    auto& c = ctlrdr();
    if (probop().end_required) {
        // Mode 1 searches from the start; otherwise the search begins at resume, at least 1.
        const std::int32_t start = mode == 1 ? 1 : std::max(c.resume, 1);
        std::int32_t best = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t p = start, st = 0;
            GETSTR(p, names[static_cast<std::size_t>(i)], st);
            // The earliest start wins, and a tie keeps the lower index. For example, A at 40 and B
            // at 12 give result 2.
            if (st == 0 && p <= c.nchar && (best == 0 || p < best)) {
                best = p;
                result = i + 1;
            }
        }
        return;
    }
    // Without end_required, each pass loads a problem and matches its first paragraph name on 4
    // characters.
    for (;;) {
        if (probop().echo) listing_line("");
        Name8 first;
        LODBUF(first);
        // A problem with no paragraph name gives 0.
        if (name_view(first).empty()) {
            result = 0;
            return;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            if (CMPCHR(names[static_cast<std::size_t>(i)], first, 4)) {
                result = i + 1;
                return;
            }
        }
        // A standard word gives minus its 1-based place in kStandard: "PRIN" gives -7.
        for (std::size_t j = 0; j < std::size(kStandard); ++j) {
            if (CMPCHR(name8(kStandard[j]), first, 4)) {
                result = -static_cast<std::int32_t>(j + 1);
                return;
            }
        }
        const bool ended = probop().end_of_instructions;
        // Text left before the end of the instructions is treated as a new problem, and the
        // default is returned.
        if (c.nchar > 1 && !ended) {
            LINUP(5, 0);
            new_problem_message();
            result = def;
            return;
        }
        // The allowed names go six per line.
        LINUP(count / 6 + 5, 0);
        listing_line("");
        listing_line(" PARAGRAPH " + std::string(name_view(first)) + " CANNOT BE RECOGNIZED.");
        listing_line(" THE FOLLOWING PARAGRAPHS MAY BE USED AT THIS POINT.");
        listing_line("");
        std::string line;
        for (std::int32_t i = 0; i < count; ++i) {
            line += " " + std::string(names[static_cast<std::size_t>(i)].data(), 8);
            if ((i + 1) % 6 == 0 || i + 1 == count) {
                listing_line(" " + line);
                line.clear();
            }
        }
        GETSER(3);
        // Another problem is loaded only while instructions remain and iuserr(0) returns 1.
        if (ended || services().instructions.iuserr(0) != 1) {
            result = def;
            return;
        }
    }
}

void INDGET(std::int32_t& choice, std::string_view question, std::int32_t shown, std::int32_t def,
            std::span<const char> names, std::int32_t width, std::int32_t count) {
    // choice keeps def whenever the function returns early, batch runs included.
    choice = def;
    if (!QINTER()) return;
    width = std::max(width, 1);
    // Each item occupies whole 4-character words: width 6 gives stride 8, and width 8 also gives
    // 8.
    const std::size_t stride = static_cast<std::size_t>((width - 1) / 4 + 1) * 4;
    // count is cut to the number of items names can hold.
    count = std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(names.size() / stride));
    auto item = [&](std::int32_t i) {  // 1-based
        std::string s(names.data() + static_cast<std::size_t>(i - 1) * stride, static_cast<std::size_t>(width));
        return s;
    };
    const auto lu = pcunits().listing_unit();
    LINUP(2, 0);
    // While loading, the function returns after LINUP with def and shows no prompt.
    if (probop().loading) return;
    listing_line(" " + std::string(question.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(
                                                          shown, 0, static_cast<std::int32_t>(question.size()))))));
    for (;;) {
        // The prompt starts at column 1, the current choice at 46, and the arrow after
        // max(width,4)+1 more columns.
        BLMVCH("type index or name or type ENTER to accept:", 1, 43);
        const std::string current = choice >= 1 && choice <= count ? item(choice) : std::string("NONE");
        BLMVCH(current, 46, static_cast<std::int32_t>(current.size()));
        BLMVCH("--->", 46 + std::max(width, 4) + 1, 4);
        BLNOCR(lu);
        const auto got = services().runtime.keyboard_line();
        // With no keyboard line, the current choice stays.
        if (!got) return;
        // Only the first four characters are used, trimmed, so a numeric answer has at most four
        // digits and stoi stays in range.
        std::string ans = got->substr(0, std::min<std::size_t>(got->size(), 4));
        ans = std::string(kit::trim(ans));
        // "!V" shows the listing. If iuserr(0) then returns 0, the choice becomes 0; otherwise the
        // prompt repeats.
        if (ans == "!V") {
            // The listing so far, with page pauses for one page break.
            std::int16_t& viewmode = pcstuff().VIEWMODE;
            const std::int16_t view = viewmode;
            viewmode = 1;
            PRTPAG();
            viewmode = view;
            if (services().instructions.iuserr(0) == 0) {
                choice = 0;
                return;
            }
            continue;
        }
        // A bare ENTER accepts the current choice.
        if (ans.empty()) return;
        if (std::all_of(ans.begin(), ans.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
            const std::int32_t v = std::stoi(ans);
            // A number above count falls through to the list of choices and a new prompt; 0
            // selects none.
            if (v <= count) {
                choice = v;
                return;
            }
        } else if (CMPCHR(name8(ans), name8("NONE"), -4)) {
            choice = 0;
            return;
        } else {
            for (std::int32_t i = 1; i <= count; ++i) {
                std::string padded = ans;
                // The answer is blank-padded to width before it is compared with each item.
                padded.resize(static_cast<std::size_t>(width), ' ');
                const std::string it = item(i);
                if (CMPCHR(std::span<const char>(it), std::span<const char>(padded), -width)) {
                    choice = i;
                    return;
                }
            }
        }
        // After an unusable answer, the choices are listed four per line and the loop prompts
        // again.
        LINUP(4 + count / 4, 0);
        listing_line("");
        listing_line(" Enter a number or name from the following list:");
        listing_line("");
        listing_line("   0  or  NONE");
        std::string line;
        for (std::int32_t i = 1; i <= count; ++i) {
            std::string idx(3, ' ');
            ITOA(idx, i, 1, 3);
            line += " " + idx + " OR " + item(i);
            if (i % 4 == 0 || i == count) {
                listing_line(line);
                line.clear();
            }
        }
    }
}

}  // namespace zolm
