#include "plot/program/sources/ptrecords.h"

#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

PTVARS g_vars;
PTOPTS g_opts;
PTCHAR g_char;
PTBUF g_buf;
PTRAWKEEP g_rawkeep;

void reset_chart_records() {
    g_vars = PTVARS{};
    g_vars.Pcolor = kChartColours;
    g_opts = PTOPTS{};
    g_char.Rawfile.fill(' ');
    g_char.Varfile.fill(' ');
    g_char.Datafile.fill(' ');
    for (auto& t : g_buf.Label) t.fill(' ');
    g_rawkeep.Vars.fill(' ');
    g_rawkeep.Cases.fill(' ');
}

const LibraryReset chart_records_joins{reset_chart_records};

}  // namespace

PTVARS& ptvars() { return g_vars; }
PTOPTS& ptopts() { return g_opts; }
PTCHAR& ptchar() { return g_char; }
PTBUF& ptbuf() { return g_buf; }
PTRAWKEEP& ptrawkeep() { return g_rawkeep; }

void PTSTRT() {
    g_vars.Nx = 0;
    g_vars.Ny = 0;
    g_vars.Ptype = 0;
    g_vars.Pcolor = kChartColours;
    PTFLAGS& f = ptflags();
    f.Chartmode = false;
    f.Inhard = false;
    f.Fileopen = false;
}

}  // namespace zolm
