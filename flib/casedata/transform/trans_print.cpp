// Notes, error reports and listing lines of the transformation run-time.
#include <algorithm>
#include <string>

#include "flib/casedata/transform/trans_detail.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "platform/units/format.h"

namespace zolm::transdetail {

namespace {

std::string case_text(std::int32_t kase) {
    // The case number follows the marker, edited with width 4: the nnnn of the notes.
    std::string s = " * CASE";
    units::edit_int(kase, 4, s);
    return s;
}

}  // namespace

void note(std::int32_t kase, std::string_view message, std::int32_t level) {
    // The print level is tested before a line is reserved, so a note that is not written takes no
    // room in the listing.
    if (pcunits().print_level() < level) return;
    LINUP(1, 0);
    listing_line(case_text(kase) + std::string(message));
}

void note(std::int32_t kase, std::string_view message, double value, std::int32_t level) {
    if (pcunits().print_level() < level) return;
    std::string s = case_text(kase) + std::string(message);
    units::edit_general(value, 13, 5, 0, s);
    LINUP(1, 0);
    listing_line(s);
}

void power_note(std::int32_t kase, double base, double exponent) {
    // Power notes are written at print level 3 and above.
    if (pcunits().print_level() < 3) return;
    std::string s = case_text(kase) + " * ATTEMPT TO RAISE";
    units::edit_general(base, 13, 5, 0, s);
    s += " TO THE ";
    units::edit_general(exponent, 13, 5, 0, s);
    s += " POWER.";
    LINUP(1, 0);
    listing_line(s);
}

void logic_error(std::int32_t kase) {
    // Written whatever the print level, with room for its two lines asked for before them.
    LINUP(2, 0);
    std::string s = " *** TRANSFORMATION ERROR - ON CASE ";
    units::edit_int(kase, 5, s);
    listing_line(s + ".  CASE DELETED.");
    listing_line(" ATTEMPT TO 'AND', 'OR', OR 'NOT' NON-LOGICAL RESULTS. ");
}

void nesting_error() {
    LINUP(0, 2);
    GETSEM(kError, "/ MORE THAN 20 NESTED   IF( ) THEN (IF( ) ... ).//");
}

void fill_error() {
    LINUP(0, 2);
    GETSEM(kFailure, "/ WHILE COUNTING ARGUMENTS OF THE FILL FUNCTION.//");
}

void damaged(std::int32_t block, std::int32_t word) {
    LINUP(0, 2);
    GETSEM(kError, "/ THE COMPILED TRANSFORMATIONS OF BLOCK " + std::to_string(block) +
                       " DO NOT FIT THEIR BLOCK AT WORD " + std::to_string(word) + ".  NO FURTHER CASES ARE READ.//");
    std::int32_t answer = 0;
    // IUSERR is handed answer set to 0 and takes the error decision for the problem's data.
    IUSERR(answer, 0);
}

void start_line(std::int32_t kase, const Labels& labels) {
    LINUP(1, 0);
    BLINTG(kase, 1, 5);
    for (std::size_t i = 0; i < 2; ++i) {
        // Label i goes at column 7 + 4i: the first at 7 and the second at 11, four characters
        // each.
        if (labels.has[i]) BLMVST(labels.text[i], 1, 7 + 4 * static_cast<std::int32_t>(i), 4);
    }
}

void text_line(std::string_view text, std::int32_t col) {
    std::string s(text);
    std::replace(s.begin(), s.end(), '\0', ' ');
    BLMVCH(s, col, static_cast<std::int32_t>(s.size()));
}

void end_line() { BLRITE(0, 0); }

void next_line() {
    BLRITE(0, 0);
    LINUP(1, 0);
}

// Each value takes 14 columns after a 15-column lead: a 132-column line gives (132-15)/14 = 8
// values, and the clamp keeps the count between 1 and 10.
std::int32_t show_per_line() { return std::clamp((pcunits().line_size() - 15) / 14, 1, 10); }

void show_value(double v, std::int32_t j, double m, bool wide) {
    // Every form ends at column col+14: MISSING from col+8 for 7, GT MAX and LT MIN from col+9 for
    // 6, a number from col+2 for 13, so j = 1 ends at column 28.
    const std::int32_t col = 14 * j;
    // The markers are exact comparisons with m, 2m and -2m; any other value is printed in double
    // or single precision as wide says.
    if (v == m) {
        BLMVCH("MISSING", col + 8, 7);
    } else if (v == 2 * m) {
        BLMVCH("GT MAX", col + 9, 6);
    } else if (v == -2 * m) {
        BLMVCH("LT MIN", col + 9, 6);
    } else if (wide) {
        BLDBLE(v, col + 2, 13, 6);
    } else {
        BLREAL(static_cast<float>(v), col + 2, 13, 6);
    }
}

}  // namespace zolm::transdetail
