/*
 * Keeps the chart records as file-scope values, hands them out by reference through the accessors,
 * and rebuilds them all in reset_chart_records, which is registered with LibraryReset. PTSTRT
 * clears only the chart type, list sizes, colours and chart flags. chart_choice copies the chosen
 * chart out and restore_chart_choice writes such a copy back.
 */
#include "plot/program/sources/ptrecords.h"

#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

// The records as a run starts: the chart colours, blank names and labels.
PTVARS fresh_chart_vars() {
    // PTVARS leaves Pcolor zeroed, so the standard colours are set here.
    PTVARS v;
    v.Pcolor = kChartColours;
    return v;
}
PTCHAR fresh_chart_names() {
    PTCHAR c;
    // Blank names are how the scratch-file code tells that no file exists yet.
    c.Rawfile.fill(' ');
    c.Varfile.fill(' ');
    c.Datafile.fill(' ');
    return c;
}
PTBUF fresh_chart_labels() {
    PTBUF b;
    for (auto& t : b.Label) t.fill(' ');
    return b;
}
PTRAWKEEP fresh_raw_keep() {
    PTRAWKEEP k;
    k.Vars.fill(' ');
    k.Cases.fill(' ');
    return k;
}

PTVARS g_vars = fresh_chart_vars();
PTOPTS g_opts;
PTCHAR g_char = fresh_chart_names();
PTBUF g_buf = fresh_chart_labels();
PTRAWKEEP g_rawkeep = fresh_raw_keep();

void reset_chart_records() {
    g_vars = fresh_chart_vars();
    g_opts = PTOPTS{};
    g_char = fresh_chart_names();
    g_buf = fresh_chart_labels();
    g_rawkeep = fresh_raw_keep();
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
    // Pcur, the variable lists, options, names and labels are kept.
    g_vars.Pcolor = kChartColours;
    PTFLAGS& f = ptflags();
    f.Chartmode = false;
    f.Inhard = false;
    f.Fileopen = false;
}

ChartChoice chart_choice() {
    return ChartChoice{g_vars.Ptype, g_vars.Nx, g_vars.Ny, g_vars.Pcur, g_vars.Xvars, g_vars.Yvars, g_opts, g_buf};
}

void restore_chart_choice(const ChartChoice& c) {
    g_vars.Ptype = c.Ptype;
    g_vars.Nx = c.Nx;
    g_vars.Ny = c.Ny;
    g_vars.Pcur = c.Pcur;
    g_vars.Xvars = c.Xvars;
    g_vars.Yvars = c.Yvars;
    g_opts = c.opts;
    g_buf = c.buf;
}

void forget_chart_choice() {
    ChartChoice fresh;
    // A default PTBUF is not space-filled, so the run's blank labels are used instead.
    fresh.buf = fresh_chart_labels();
    restore_chart_choice(fresh);
}

}  // namespace zolm
