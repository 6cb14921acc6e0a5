/*
 * Keeps the configuration, news and log records and the interactive flag as function-local
 * statics, blank-filled on first use. The reset object returns all of them to that state together.
 */
#include "flib/runtime/base/pcstuff.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

PCSTUFF blank_pcstuff() {
    PCSTUFF s{};
    // On a Text field, fill writes blanks. On a Name field, it clears the string, so both kinds
    // read as blank.
    auto blank = [](auto& f) { f.fill(' '); };
    blank(s.PGMID), blank(s.PRINTER), blank(s.INPTYPE), blank(s.OUTTYPE), blank(s.PLTTYPE);
    blank(s.SCRTYPE), blank(s.BUILDDATE), blank(s.Initfile), blank(s.CWD), blank(s.HOME);
    blank(s.INPPATH), blank(s.OUTPATH), blank(s.PLTPATH), blank(s.SCRPATH), blank(s.PGMPATH);
    blank(s.EDITINI), blank(s.PLOTINI), blank(s.COLORS), blank(s.INFILE), blank(s.OUTFILE);
    blank(s.CFGFILE), blank(s.Xoutfile), blank(s.Runfile);
    return s;
}

PCSTUFX blank_pcstufx() {
    PCSTUFX x{};
    x.DATPATH.fill(' ');
    x.DATTYPE.fill(' ');
    return x;
}

PCNEWS blank_pcnews() {
    PCNEWS n{};
    n.name.fill(' ');
    return n;
}

}  // namespace

PCSTUFF& pcstuff() {
    static PCSTUFF s = blank_pcstuff();
    return s;
}

PCSTUFX& pcstufx() {
    static PCSTUFX x = blank_pcstufx();
    return x;
}

PCNEWS& pcnews() {
    static PCNEWS n = blank_pcnews();
    return n;
}

RUNLOG& runlog() {
    static RUNLOG r{};
    return r;
}

bool& QINTER() {
    static bool q = false;
    return q;
}

static void reset_pcstuff() {
    pcstuff() = blank_pcstuff();
    pcstufx() = blank_pcstufx();
    pcnews() = blank_pcnews();
    // The log words and the flag go back to zero and false, and every text to blanks.
    runlog() = RUNLOG{};
    QINTER() = false;
}
const LibraryReset pcstuff_joins{reset_pcstuff};

}  // namespace zolm
