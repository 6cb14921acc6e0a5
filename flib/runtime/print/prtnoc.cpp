/*
 * Writes the case-count summary of a problem. It gives the cases read, then, for each selection
 * step that dropped cases, the number dropped and the number left. An insufficient-data message
 * and a note about fewer cases than stated follow when they apply. The dropped count at each step
 * is the difference between successive counts r0..r5.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Right-justifies v in w columns. A number too long for the field becomes w asterisks, so
// 123456789 in 8 columns prints as ********.
std::string i_field(std::int64_t v, int w) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*lld", w, static_cast<long long>(v));
    std::string s = buf;
    if (static_cast<int>(s.size()) > w) s.assign(static_cast<std::size_t>(w), '*');
    return s;
}

void line(const std::string& text) { write_record(pcunits().listing_unit(), ' ', text); }

}  // namespace

void PRTNOC(std::int32_t nleft4, std::int32_t nleft5, std::int32_t nleft6) {
    const std::int64_t r0 = trancnt().read, r1 = trancnt().after_negative_use, r2 = trancnt().after_zero_use;
    const std::int64_t r3 = std::llabs(static_cast<long long>(nleft4)), r4 = nleft5, r5 = nleft6;
    std::int32_t n = 2;
    // Two lines for the blank line and the cases read, plus two for each step with a nonzero
    // difference; this matches the lines that step() writes.
    for (bool step : {r0 > r1, r1 > r2, r2 > r3, r3 > r4, r4 > r5}) n += step ? 2 : 0;
    LINUP(0, n);

    line("");
    line("NUMBER OF CASES READ. . . . . . . . . . . . . ." + i_field(r0, 8));
    const std::string remaining = "      REMAINING NUMBER OF CASES . . . . . . . .";
    auto step = [&](std::int64_t diff, const std::string& label, std::int64_t left, int width = 8) {
        if (diff == 0) return;
        line(label + i_field(diff, width));
        line(remaining + i_field(left, 8));
    };
    step(r0 - r1, "   CASES WITH USE SET TO NEGATIVE VALUE . . . .", r1);
    step(r1 - r2, "   CASES WITH USE SET TO ZERO . . . . . . . . .", r2);
    if (nleft4 >= 0) step(r2 - r3, "   CASES WITH DATA MISSING OR BEYOND LIMITS . .", r3);
    else step(r2 - r3, "   CASES WITH EXCESSIVE NUMBER OF MISSING VALUES", r3, 7);
    step(r3 - r4, "   CASES WITH GROUPING VALUES NOT USED. . . . .", r4);
    step(r4 - r5, "   CASES WITH ZERO WEIGHT . . . . . . . . . . .", r5);

    // One case or fewer left after the last step draws the insufficient-data message.
    if (nleft6 <= 1) {
        LINUP(2, 0);
        GETSEM(3, "/ INSUFFICIENT DATA//");
    }
    const std::int64_t stated = problm().word(1);
    // The note needs fewer cases read than stated but more than half. With 100 stated, 60 read
    // gives the note and 40 read gives none.
    if (r0 < stated && 2 * r0 > stated) {
        LINUP(0, 4);
        line("");
        line("*** N O T E *** THE NUMBER OF CASES FOUND IS" + i_field(r0, 8) + ",");
        line(std::string(16, ' ') + "WHICH IS LESS THAN" + i_field(stated, 8) + ", THE NUMBER OF CASES STATED");
        line(std::string(16, ' ') + "IN THE 'CASES=' COMMAND OF THE /INPUT PARAGRAPH.");
    }
}

}  // namespace zolm
