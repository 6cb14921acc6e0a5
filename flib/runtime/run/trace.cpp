/*
 * Keeps one TRACE record for the run, which the library reset puts back to an indent of 1 and a
 * time base of 0. STRACE indents each trace line by TRACEC, and TIMET measures CPU time from
 * TIMBAS using cpu_hundredths. STRACE reads the clock through TIMET with mode 1, so tracing never
 * moves the time base.
 */
#include "flib/runtime/run/trace.h"

#include <cstdlib>
#include <ctime>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/services.h"

namespace zolm {

TRACE& trace() {
    static TRACE t;
    return t;
}

static void reset_trace() { trace() = TRACE{}; }
const LibraryReset trace_joins{reset_trace};

void STRACE(std::string_view name, std::int32_t direction) {
    auto& t = trace();
    // A return steps the indent back before its line is written, so it prints in the same column
    // as its entry; an entry steps in only after its line, at the end.
    if (direction > 0) t.TRACEC -= 3;
    if (std::abs(pcunits().ndebug()) >= 3) {
        // A count of zero or less means more returns than entries. It is put back to 1 so the
        // columns below stay positive.
        if (t.TRACEC <= 0) {
            listing_line(" **** TRACE ERROR ****  Either an entry to a");
            listing_line(" routine is not traced or a return is traced more");
            listing_line(" than once.  Try matching entries with returns.");
            t.TRACEC = 1;
        }
        float seconds = 0;
        TIMET(seconds, 1);
        const std::int32_t c = t.TRACEC;
        // With TRACEC 1: the marker goes in columns 3..5, the name in 7..12, the direction in
        // 13..19 and the seconds in 20..28.
        BLMVCH(direction > 0 ? "<<<" : ">>>", c + 2, 3);
        BLMVCH(name.substr(0, 6), c + 6, 6);
        BLINTG(direction, c + 12, 7);
        BLREAL(seconds, c + 19, 9, 4);
        BLRITE(0, 0);
    }
    if (direction <= 0) t.TRACEC += 3;
}

std::int32_t cpu_hundredths() {
    // The processor time the run has used, not the time of day: a run
    // that waits (for a held file, for a key) uses none meanwhile.
    const std::clock_t used = std::clock();
    // std::clock gives -1 when the time is not available; that reads as 0.
    if (used == static_cast<std::clock_t>(-1)) return 0;
    return static_cast<std::int32_t>(used / (CLOCKS_PER_SEC / 100));
}

void TIMET(float& seconds, std::int32_t mode) {
    auto& t = trace();
    const std::int32_t clock = cpu_hundredths();
    // Example: TIMBAS 120 and a clock of 370 give 2.5 seconds.
    seconds = static_cast<float>(clock - t.TIMBAS) / 100.0f;
    if (mode == 0) t.TIMBAS = clock;
}

}  // namespace zolm
