// The messages of the sentence and list readers (GETERR) and the report of
// text that no call read (SHADOH, SHADOW).
#include <algorithm>
#include <string>

#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Edits v into a field of w characters through ITOA, for the counts in the messages.
std::string num(std::int32_t v, std::int32_t w) {
    std::string s(static_cast<std::size_t>(w), ' ');
    ITOA(s, v, 1, w);
    return s;
}

}  // namespace

void GETERR(const Name8& para, const Name8& keyword, const Name8& name, std::int32_t number, std::int32_t error) {
    // Code 0 writes nothing and does not mark that an error was written.
    if (error == 0) return;
    note_error_written();
    const std::string p = std::string(name_view(para)), nm = std::string(name_view(name));
    // The name's first character, quoted by the special-character messages.
    const std::string ch = std::string(1, name[0]);
    using namespace geterr;
    // Faults met at the end of the text get only the paragraph-deleted lines, without the command
    // header.
    if (error == kAtEnd || error == kSpecialChar || error == kValueTimes || error == kValueToValue) {
        LINUP(3, 0);
        listing_line(" *** ERROR DETECTED WHEN READING AT THE END OF THE ");
        listing_line(" ABOVE TEXT.  THE ERROR MAY HAVE OCCURRED BEFORE THIS POINT. ");
        listing_line(" *** " + p + " PARAGRAPH IS DELETED.");
        return;
    }
    LINUP(2, 0);
    listing_line("");
    // A keyword matching CX gets the subscript header in place of the command header.
    if (CMPCHR(name8("CX"), keyword, -8)) {
        listing_line(" *** ERROR IN THE SUBSCRIPT OF A COMMAND IN THE " + p + " PARAGRAPH.");
        listing_line(" TOO MANY ENTRIES IN THE LIST.");
    } else {
        listing_line(" *** ERROR IN THE " + std::string(name_view(keyword)) + " COMMAND OF THE " + p + " PARAGRAPH.");
    }
    // Each exact code writes one or two lines and returns, so the family tests below see only the
    // codes left over.
    switch (error) {
        case kToTooMany:
            listing_line(" IMPROPER USE OF 'TO' CAUSED TOO MANY ENTRIES IN THE LIST.");
            listing_line(" THE ERROR IS AT OR BEFORE   . . . TO " + nm);
            return;
        case kToReduces:
            listing_line(" A 'NAME1 TO NAME2' OR 'NAME1 TO NAME2 BY NUMBER' LIST");
            listing_line(" REDUCES TO 'NAME1'.  THE ERROR IS AT OR BEFORE   . . . " + nm);
            return;
        case kTooManyEntries:
            listing_line(" AT MOST " + num(number, 4) + " ENTRIES MAY BE STATED.");
            return;
        case kNotListElement:
            listing_line(" '" + nm + "'  IS NOT AN ACCEPTABLE LIST ELEMENT.");
            return;
        case kIntegerRange:
            listing_line(" INTEGER OUT OF RANGE --" + num(number, 6));
            return;
        case kTwice:
            listing_line(" '" + nm + "'  APPEARS TWICE IN THE LIST.");
            return;
        case kSubscript:
            listing_line(" SUBSCRIPT IS NOT PERMITTED -" + num(number, 6));
            listing_line(" TAB (RIGHT OF EQUAL SIGN) MAY HAVE BEEN INTENDED.");
            return;
        case kFraction:
            listing_line(" A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED.");
            return;
        case kNoEqualSign:
            listing_line(" MISSING EQUAL SIGN.");
            return;
        case kCharForNumber:
            listing_line(" THE CHARACTER '" + ch + "' WAS FOUND WHERE A NUMBER IS REQUIRED.");
            return;
        case kNegative:
            listing_line(" A NON-NEGATIVE VALUE IS REQUIRED.");
            return;
        case kAsterisk:
            listing_line(" ASTERISK (*) USED ILLEGALLY.");
            return;
        case kNotPositive:
            listing_line(" A POSITIVE VALUE IS REQUIRED.");
            return;
        case kNumberForName:
            listing_line(" A NUMBER WAS FOUND WHERE A NAME OR NON-NUMERIC TEXT IS REQUIRED.");
            return;
        case kToIndex:
            listing_line(" ILLEGAL USE OF 'TO' AND/OR 'BY'.");
            listing_line(" 'NAME TO INDEX' IS NOT ALLOWED .");
            return;
        case kByWithoutTo:
            listing_line(" 'BY' NOT PRECEDED BY 'TO'.");
            return;
        case kBadSubscript:
            listing_line(" ILLEGAL SUBSCRIPT.");
            return;
        case kTabValue:
            listing_line(" TAB VALUE MUST BE A SINGLE INTEGER.");
            return;
        case kLogicalPeriod:
            listing_line(" PERIOD MUST FOLLOW LOGICAL COMMAND.");
            return;
        case kBeyondRange:
            listing_line(" A NUMBER MAY NOT LIE BEYOND THE LARGEST VALUE THE PROGRAM HOLDS,");
            listing_line(" ABOUT 3.4E+38.");
            return;
        case kWholeRange:
            listing_line(" A WHOLE NUMBER MAY NOT LIE BEYOND THE LARGEST ONE THE PROGRAM HOLDS,");
            listing_line(" 2147483647.");
            return;
        default:
            break;
    }
    // The families are tried in order and the first match wins; a code in no family gets the
    // header alone.
    if (in_family(error, kPunctuation)) {
        listing_line(" MISSING OR EXTRA PUNCTUATION, EQUAL SIGN, NUMBER, OR NAME.");
    } else if (in_family(error, kSpecialChar)) {
        listing_line(" ILLEGAL USE OF SPECIAL CHARACTER  " + ch);
    } else if (in_family(error, kValueTimes)) {
        listing_line(" 'VALUE*NUMBER' APPEARS IN COMPOUND STATEMENT.");
    } else if (in_family(error, kValueToValue)) {
        listing_line(" 'VALUE TO VALUE BY VALUE' IN COMPOUND STATEMENT");
        listing_line(" OR 'VALUE TO NAME' STATED.");
    }
}

void SHADOH(std::span<const Name8> names) {
    auto& c = ctlrdr();
    auto& b = pbuf();
    // n is the shorter of the reader's character count and the buffer's length.
    const std::int32_t n = std::min<std::int32_t>(c.nchar, static_cast<std::int32_t>(b.text.size()));
    bool reported = false;
    const std::size_t np = b.ppnm.size();
    for (std::size_t i = 0; i < np; ++i) {
        const Name8& pn = b.ppnm[i];
        if (name_view(pn).empty()) continue;
        bool skip = false;
        // REM, COM, END and ZOLM are matched over their own length, and the caller's names over 8
        // characters; each match is never reported.
        for (const char* w : {"REM", "COM", "END", "ZOLM"})
            skip = skip || CMPCHR(name8(w), pn, -static_cast<std::int32_t>(std::string_view(w).size()));
        for (const auto& nm : names) skip = skip || CMPCHR(nm, pn, 8);
        if (skip) continue;
        const std::int32_t from = b.lpnm[i];
        // A paragraph runs from its start to just before the next paragraph's start, and the last
        // one runs to n.
        const std::int32_t to = i + 1 < np ? b.lpnm[i + 1] - 1 : n;
        if (from < 1 || from > to) continue;
        // The paragraph's own end: its closing mark, searched back from the
        // next paragraph (the older rule has a separate closing character).
        std::int32_t own_end = to;
        // Without a required END, the paragraph's own end is its last '/' or '$', searched back
        // from the next paragraph's start.
        if (!probop().end_required) {
            std::int32_t p = to;
            while (p > from && b.text[static_cast<std::size_t>(p - 1)] != '/' &&
                   b.text[static_cast<std::size_t>(p - 1)] != '$')
                --p;
            // No closing mark after the first character gives the programming-error message, and
            // the paragraph is skipped.
            if (p <= from) {
                instr_message(4, {"PROGRAMMING ERROR IN SUBROUTINE SHADOH."});
                continue;
            }
            own_end = p;
        }
        const auto span = std::span<const char>(b.text);
        auto report = [&](std::int32_t a, std::int32_t z, const char* where) {
            if (a > z) return;
            // A segment that holds only blanks is not reported.
            if (LNBC(span.subspan(static_cast<std::size_t>(a - 1)), z - a + 1) == 0) return;
            // The first non-blank to the last one.
            std::int32_t s = a;
            while (s <= z && (b.text[static_cast<std::size_t>(s - 1)] == ' ')) ++s;
            // LNBC over the segment gives the offset of its last non-blank character.
            std::int32_t e = a - 1 + LNBC(span.subspan(static_cast<std::size_t>(a - 1)), z - a + 1);
            LINUP(2, 0);
            BLMVCH(name_view(pn), 1, static_cast<std::int32_t>(name_view(pn).size()));
            BLMVCH("THE FOLLOWING TEXT WAS NOT READ:", 11, 32);
            BLRITE(0, 0);
            instr_message(1, {where});
            PRTBUF(span.first(static_cast<std::size_t>(n)), s, e, pcunits().line_size(), 0);
            MOVBLK(b.text, s, e);
            reported = true;
        };
        // Read before report runs, since report hands the text to MOVBLK; a non-blank first
        // character gives the extra message only when something was reported.
        const bool unread = b.text[static_cast<std::size_t>(from - 1)] != ' ';
        report(from, own_end, "    IN PARAGRAPH");
        if (unread && reported) instr_message(-1, {"NONE OF THIS PARAGRAPH WAS READ."});
        // Text between the closing mark and the next paragraph is reported separately.
        if (own_end < to) report(own_end + 1, to, " AFTER PARAGRAPH");
    }
    if (reported) {
        LINUP(2, 0);
        for (const char* l :
             {" THE MOST COMMON REASONS FOR UNREAD TEXT ARE:",
              " - MISSPELLED NAME OF PARAGRAPH, COMMAND, VARIABLE, ETC.,", " - COMMAND IN THE WRONG PARAGRAPH,",
              " - COMMAND OR PARAGRAPH REPEATED UNEXPECTEDLY,",
              " - COMMAND OR PARAGRAPH NOT AVAILABLE IN THIS PROGRAM,", " - MUTUALLY EXCLUSIVE COMMANDS."}) {
            listing_line(l);
        }
        // Calls iuserr(1) while it returns -1, at most 10 times.
        for (int tries = 0; tries < 10 && services().instructions.iuserr(1) == -1; ++tries) {
        }
    }
    // With no exempt names (as SHADOW calls it), the buffer and its count are cleared; otherwise
    // they are kept.
    if (names.empty()) {
        b.text.clear();
        c.nchar = 0;
    }
}

// No paragraph is exempt beyond the fixed four, and the buffer is cleared afterwards.
void SHADOW() { SHADOH({}); }

}  // namespace zolm
