/*
 * ENDSUB closes the listing of a problem or subproblem, and PRTNWS copies news lines onto the
 * listing. ENDSUB folds LEXICN - 1 into the unit table's high-water mark. When u[10] is positive
 * it prints the integer words used, if the mark is under a bound, and then resets the mark. It
 * then writes a blank line, blanks the title array unless the problem keeps its title, and negates
 * u[16]. PRTNWS continues only when IUSERR answers 1; it then copies the lines of the PCNEWS file
 * that are meant for this program, paging as it writes. Both add their written lines to
 * page_lines, which the page tests compare with u[14].
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/files/names.h"

namespace zolm {

namespace {

// Writes one record with a blank control character and does not count the line, so each caller
// adds to page_lines itself.
void line(std::string_view text) { write_record(pcunits().listing_unit(), ' ', text); }

// Blanks the text of the title array (type 4, two words per element).
void blank_title() {
    const std::int32_t loc = IVLOC(ws::TITL);
    // A non-positive location means there is no title array, so there is nothing to blank.
    if (loc <= 0) return;
    // Element loc starts at word 2*loc - 1, so loc 10 gives words 19 and 20 for the first element;
    // the loop also stops at MEMORY::kLast.
    const std::int64_t first = static_cast<std::int64_t>(loc) * 2 - 1;
    const std::int64_t words = static_cast<std::int64_t>(IVSIZE(ws::TITL)) * 2;
    for (std::int64_t w = first; w < first + words && w <= MEMORY::kLast; ++w)
        memory().IB(static_cast<std::int32_t>(w)) = 0x20202020;
}

}  // namespace

void ENDSUB() {
    PCUNITS& u = pcunits();
    const std::int32_t extent = memdir().LEXICN - 1;
    u.high_water() = std::max(u.high_water(), extent);
    if (u[10] > 0) {
        // A page break comes first when fewer than three lines remain: with u[14] at 60,
        // page_lines at 58 gives 60 - 3 - 58 < 0.
        if (u[14] - 3 - u.page_lines() < 0) PRTPAG();
        line("");
        if (u.high_water() <= memdir().LENGTH + 2 - 400) {
            // The three blanks stand in for "SUB", so PROBLEM and the %8d count stay in the same
            // columns.
            const char* sub = problm().word(25) == 2 ? "SUB" : "   ";
            char buf[80];
            std::snprintf(buf, sizeof buf, "NUMBER OF INTEGER WORDS USED IN PRECEDING %sPROBLEM%8d", sub,
                          u.high_water());
            line(buf);
            u.page_lines() += 1;
        }
        // The mark is reset only on this branch; otherwise the maximum carries over into the next
        // call.
        u.high_water() = 0;
    }
    line("");
    u.page_lines() += 1;
    if (!probkeep().keep_title) blank_title();
    u[16] = -u[16];
}

void PRTNWS() {
    PCUNITS& u = pcunits();
    PCNEWS& n = pcnews();
    LINUP(20, 0);
    std::int32_t answer = 0;
    IUSERR(answer, 0);
    if (answer != 1) return;
    std::string name = trimmed(n.name);
    // A missing news file is said once per run (by the unit table's open);
    // the listing goes on without the news.
    const bool there = !name.empty() && kit::resolve_name(name).has_value();
    // The name does not resolve and an earlier open already left n.unit at -1, so this returns
    // quietly instead of failing again.
    if (!there && n.unit < 0) return;
    std::int32_t unit = -1;
    if (name.empty() || !FLOPEN(name, 12, 2, unit) || unit < 0) {
        if (name.empty()) {
            LINUP(1, 1);
            line(" *** NO NEWS FILE NAMED");
        }
        // Only an empty name gets a message here; either kind of failure leaves -1 for the test
        // above.
        n.unit = -1;
        return;
    }
    n.unit = unit;
    const std::string_view code(pcstuff().PGMID.data(), 2);
    std::string text;
    int st = 0;
    while ((st = run_units().read_line(unit, text)) == 0) {
        // The news file is a text file for people: UTF-8 into the PC set.
        text = kit::utf8_to_pc(text);
        // Padding to 80 makes text[0..2] exist even for a short line, and cuts longer lines to 80.
        text.resize(80, ' ');
        // Each of the first two characters must be '*' or the matching PGMID character, and the
        // third a blank, so "** " lines go to every program.
        const bool mine =
            (text[0] == '*' || text[0] == code[0]) && (text[1] == '*' || text[1] == code[1]) && text[2] == ' ';
        if (!mine) continue;
        // In batch a full page starts a new page; interactively the count restarts and any reply
        // other than 1 to MORE stops the copy.
        if (u.page_lines() >= u[14]) {
            if (!QINTER()) {
                PRTPAG();
            } else {
                u.page_lines() = 0;
                std::int32_t reply = 0;
                INQUIR(reply, std::string(56, ' ') + "MORE", 60, 1, -2);
                if (reply != 1) break;
            }
        }
        text[0] = text[1] = ' ';
        // substr(1) drops column one, and blanking the code characters leaves the text starting
        // after two blanks.
        write_record(u.listing_unit(), ' ', std::string_view(text).substr(1));
        u.page_lines() += 1;
    }
    // Only a positive status is a read error; it prints the unit and the file name and returns
    // without closing, so n.unit keeps the unit.
    if (st > 0) {
        LINUP(1, 1);
        char buf[48];
        std::snprintf(buf, sizeof buf, " *** PRTNWS READ ERROR ***** UNIT =%4d", unit);
        line(buf);
        FLPRNT(name);
        return;
    }
    FLCLOS(unit);
    // Zero, unlike -1, does not trigger the early return at the next call.
    n.unit = 0;
}

}  // namespace zolm
