/*
 * Writes a problem's heading to the listing unit and supplies the date and time it shows. PRTHED
 * checks page_lines(), may write the banner box, fills PROBHEAD's date and time through TIMEV,
 * then writes the release-and-date line and, under some settings, three reference lines. It adds
 * to page_lines() for the lines it writes. TIMEV takes the current moment from the listing service
 * and passes it to timev_at, which does the formatting. While the heading control's suppress flag
 * is nonzero, nothing is written.
 */
#include "flib/runtime/print/prthed.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/services.h"

namespace zolm {

namespace {

constexpr std::array<std::string_view, 9> kBanner = {
    "******************************************************************",
    "*                                                                *",
    "*   ZOLM STATISTICAL SOFTWARE                                    *",
    "*   PROGRAMS FOR THE ANALYSIS OF DATA                            *",
    "*                                                                *",
    "*   RELEASE FOR LINUX                                            *",
    "*                                                                *",
    "*   THE STATISTICAL COMPUTATIONS COME FROM THE PROGRAM FILES     *",
    "******************************************************************",
};

void line(std::string_view text) { write_record(pcunits().listing_unit(), ' ', text); }

}  // namespace

void timev_at(const kit::DateTime& t, std::span<char, 12> time, std::span<char, 20> date, std::int32_t& clock) {
    std::fill(time.begin(), time.end(), ' ');
    std::fill(date.begin(), date.end(), ' ');
    // Only the last two digits of the year are kept; the double modulo holds the result in 0..99
    // even when the difference is negative.
    const int yy = t.year >= 2000 ? t.year - 2000 : t.year - 1900;
    char d[16], h[16];
    std::snprintf(d, sizeof d, "%02d/%02d/%02d   ", t.month % 100, t.day % 100, ((yy % 100) + 100) % 100);
    std::snprintf(h, sizeof h, "%02d:%02d:%02d.%02d", t.hour % 100, t.minute % 100, t.second % 100, t.hundredths % 100);
    // Eleven characters are copied into each field: the date's eight plus three blanks, and the
    // whole HH:MM:SS.hh of the time. The rest of each field stays blank.
    std::copy_n(d, 11, date.begin());
    std::copy_n(h, 11, time.begin());
    clock = kit::hundredths_since_midnight(t);
}

void TIMEV(std::span<char, 12> time, std::span<char, 20> date, std::int32_t& clock) {
    timev_at(services().listing.now(), time, date, clock);
}

void PRTHED() {
    PCUNITS& u = pcunits();
    CTLHED& c = ctlhed();
    if (c.suppress == 0) {
        // A page_lines() value outside 3..6 is replaced by 3 before anything is added to it.
        if (u.page_lines() < 3 || u.page_lines() > 6) u.page_lines() = 3;
        if (u[19] > 2) {
            u.page_lines() += 11;
            for (auto b : kBanner) line(b);
        }
        PROBHEAD& p = probhead();
        p.date.fill(' ');
        p.time.fill(' ');
        std::int32_t clock = 0;
        TIMEV(std::span<char, 12>(p.time.data(), 12), std::span<char, 20>(p.date.data(), 20), clock);
        line("");
        std::string rel = "Release: " + std::string(kRelease) + "   (IBM PC/MS-DOS)" + std::string(15, ' ') + "Date: ";
        // A clock of 0 leaves the date out of the line. Otherwise date[8] and date[16] are both
        // blank, so two blanks separate the date from "at ".
        if (clock != 0) {
            rel.append(p.date.data(), 8);
            rel += p.date[8];
            rel += p.date[16];
            rel += "at ";
            rel.append(p.time.data(), 8);
        }
        line(rel);
        // Drops the hundredths from the stored time, leaving HH:MM:SS in PROBHEAD.
        std::fill(p.time.begin() + 8, p.time.end(), ' ');
        // Counts the blank line and the release line just written.
        u.page_lines() += 2;
        if (u[11] <= 1 && u[19] > 2) {
            line(" Manual: ZOLM Statistical Software, Program Manual");
            line(" Digest: ZOLM Statistical Software, Program Digest");
            line(" IBM PC: ZOLM Statistical Software on Personal Computers");
        }
    }
    // When QINTER() is true, suppress is cleared so the next call writes the heading.
    if (QINTER()) c.suppress = 0;
}

}  // namespace zolm
