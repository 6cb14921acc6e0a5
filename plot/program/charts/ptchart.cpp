/*
 * Keeps the chart's kit device and port, the page geometry and the panel grid in three file-level
 * records, handed out by the accessors and put back to their start values by a library reset.
 * COVDEV turns a configured driver entry into a kit driver name through two name tables, or picks
 * the export device while exporting; chart_device feeds it the configured entry. INIPLT fills the
 * geometry for the current chart type, and MINMAX scans one chosen variable for its valid range.
 */
#include "plot/program/charts/ptchart.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/base/trim.h"
#include "plot/graphics/ggrecords.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"

namespace zolm {

namespace {

// The chart work names blank, as a run starts.
PTWORK fresh_chart_work() {
    PTWORK w;
    w.Cdev.fill(' ');
    w.Cport.fill(' ');
    return w;
}

PTWORK g_work = fresh_chart_work();
PTCHART g_chart;
PTLABS g_labs;

void reset_chart_geometry() {
    // Puts all three records back to their start values, with Cdev and Cport blank-filled.
    g_work = fresh_chart_work();
    g_chart = PTCHART{};
    g_labs = PTLABS{};
}

// Hands reset_chart_geometry to LibraryReset, which ties these records to the library's reset.
const LibraryReset chart_geometry_joins{reset_chart_geometry};

using NamePair = std::pair<std::string_view, std::string_view>;

// Configured screen drivers and the kit's drivers for them.
constexpr NamePair kScreens[] = {
    {"HERCULES", "HGC1"}, {"CGAH", "CGA3"},  {"CGAM", "CGA2"},     {"EGAX", "EGA4"},     {"EGAM", "EGA3"},
    {"VGA12", "VGA2"},    {"VGA13", "VGA3"}, {"VERTCOM", "SVGA7"}, {"HEVGA02", "SVGA3"},
};

// Configured printer drivers and the kit's drivers for them.
constexpr NamePair kPrinters[] = {
    {"CANON", "EPS2"},      {"VDM", "EPS1"},        {"COMREXK", "EPS2"},    {"COMREXL", "EPS1"},
    {"EPSON0", "EPS1"},     {"EPSON1", "EPS2"},     {"EPSON2", "EPSW2"},    {"EPSON3", "EPS1"},
    {"EPSON4", "EPS1"},     {"EPSON5", "EPS2"},     {"EPSON6", "EPSW2"},    {"EPSON7", "EPSLQ1"},
    {"NECP500", "EPSLQ1"},  {"NECP501", "EPSLQ2"},  {"NECP502", "EPSLQW2"}, {"NECP503", "EPSLQ2"},
    {"NECP504", "EPSLQ2"},  {"NECP506", "EPSLQW2"}, {"NECP532", "EPSLQW2"}, {"NECP533", "EPSLQW2"},
    {"NECP538", "EPSLQW2"}, {"NECP539", "EPSLQW2"}, {"NECP540", "HPLJ1"},   {"HPLSR075", "HPLJ2"},
    {"HPLSR100", "HPLJ3"},  {"HPLSR150", "HPLJ4"},  {"HPLSR300", "HPPJ4"},  {"HPPJET", "HPPJ7"},
    {"HPDJ500C", "HPPJ1"},  {"HPQJETS", "HPPJ5"},   {"HPQJETD", "HPPJ5"},   {"HPQJETQ", "HPPJ1"},
    {"HPTJETS", "HPPJ5"},   {"HPTJETD", "EPSLQ1"},  {"IBMGPK", "EPSLQ1"},   {"IBMGPL", "EPSLQ2"},
    {"IBMGPY", "EPSLQW2"},  {"IBMGPZ", "EPSLQC3"},  {"IBMCP", "EPSLQW1"},   {"OTC850S", "EPSLQW1"},
    {"OTC850D", "EPSLQW2"}, {"OTC850Q", "EPSLQ2"},  {"QUADJET", "HPLJ4"},   {"QUIC", "EPSLQW2"},
    {"P351H", "EPSLQW2"},   {"P351M", "EPSLQC3"},   {"P351CH", "EPSLQC3"},  {"P351CM", "EPSLQC3"},
    {"HOWTEK", "EPSLQC3"},
};

// The driver entry's base name: after the last separator, without the
// extension's four characters, at most 8 characters.
std::string base_name(const std::string& driver) {
    // For example, DRV/EPSON1.DRV keeps EPSON1.DRV after the separator, then loses its last four
    // characters to give EPSON1; a name of four characters or fewer becomes empty.
    std::string s = std::string(kit::trim_right(driver));
    const std::size_t sep = s.find_last_of("\\/");
    if (sep != std::string::npos) s.erase(0, sep + 1);
    s.resize(s.size() > 4 ? s.size() - 4 : 0);
    if (s.size() > 8) s.resize(8);
    return s;
}

template <std::size_t N>
std::string look_up(const NamePair (&table)[N], const std::string& name) {
    // Linear scan for an exact match; a name not in the table comes back unchanged.
    for (const auto& [configured, kit] : table)
        if (name == configured) return std::string(kit);
    return name;
}

}  // namespace

PTWORK& ptwork() { return g_work; }
PTCHART& ptchart() { return g_chart; }
PTLABS& ptlabs() { return g_labs; }

void COVDEV(const std::string& driver, const std::string& port, int device) {
    PTWORK& w = g_work;
    // While exporting, the driver entry and port are ignored: the device is PS1 or HPGL1 by
    // Topost, and the port is the matching export file name.
    if (ggstate().Qexport) {
        put_text(w.Cdev, ptflags().Topost ? "PS1" : "HPGL1");
        const Name<64>& file = ptflags().Topost ? ggnames().GGpsfile : ggnames().GGhpglfile;
        w.Cport = file;
        return;
    }
    std::string name = std::string(kit::trim_right(base_name(driver)));
    // Only the first five characters of the port field are kept, with trailing blanks trimmed.
    put_text(w.Cport, std::string(kit::trim_right(port.substr(0, std::min<std::size_t>(port.size(), 5)))));
    // Device 1 maps through the screen table and 3 through the printer table. Device 2 gives DMPL1
    // for HIDMP and HPGL1 for any other name, and any other device keeps the base name.
    if (device == 1) {
        name = look_up(kScreens, name);
    } else if (device == 3) {
        name = look_up(kPrinters, name);
    } else if (device == 2) {
        name = name == "HIDMP" ? "DMPL1" : "HPGL1";
    }
    put_text(w.Cdev, name);
}

void chart_device(int device) {
    // The entry index is clamped to 0..2, but COVDEV gets the unclamped device, so a number
    // outside 1..3 reads the nearest entry and leaves its base name unmapped.
    const std::size_t k = static_cast<std::size_t>(std::clamp(device, 1, 3) - 1);
    COVDEV(full_text(ggnames().GGdriver[k]), full_text(ggnames().GGdevcode[k]), device);
}

void INIPLT() {
    PTCHART& c = g_chart;
    PTLABS& l = g_labs;
    const PTVARS& v = ptvars();
    // The kit window is 10 by 8 inches, with the plot area at (1, 1) and 8 by 6 in size, so Goff
    // becomes 0.1 by 0.1.
    c.Pwin = {0, 0, 10, 8};
    c.Porig = {1.0f, 1.0f};
    c.Psize = {8.0f, 6.0f};
    l.Gorig = c.Porig;
    l.Goff = {0.1f * c.Porig[0], 0.1f * c.Porig[1]};
    switch (v.Ptype) {
        case kBoxPlot:
        case kErrorBarChart:
            // Nx 4 gives panels 2 inches wide; Nx 0 keeps one 8-inch panel.
            l.Gsize = {v.Nx > 0 ? 8.0f / static_cast<float>(v.Nx) : 8.0f, 6.0f};
            break;
        case kLineGraph:
        case kBarChart:
        case kHistogram:
            l.Gsize = {8.0f, 6.0f};
            break;
        case kNormalProbability:
        case kQuantilePlot:
            // One row of panels: these charts have no second list.
            l.Gsize = {v.Nx > 0 ? 8.0f / static_cast<float>(v.Nx) : 8.0f, 6.0f};
            break;
        default:
            // A zero Nx or Ny leaves that Gsize entry as it was, since g_labs is not cleared
            // first.
            if (v.Nx > 0) l.Gsize[0] = 8.0f / static_cast<float>(v.Nx);
            if (v.Ny > 0) l.Gsize[1] = 6.0f / static_cast<float>(v.Ny);
            break;
    }
    c.Phalf = {0.5f * c.Psize[0], 0.5f * c.Psize[1]};
    // The pie centre is 4 by 3 and the radius is 3 - 0.75 = 2.25.
    c.Prad = c.Phalf[1] - 0.75f;
}

void MINMAX(int list, int k, float& vmin, float& vmax) {
    // The sentinels are set before the k check, so an out-of-range k returns them too; any list
    // other than 1 reads Yvars.
    vmin = 1.0E35f;
    vmax = -1.0E35f;
    const PTVARS& v = ptvars();
    if (k < 1 || k > 4) return;
    const std::int32_t pos = (list == 1 ? v.Xvars : v.Yvars)[static_cast<std::size_t>(k - 1)];
    for (float x : read_chart_variable(pos)) {
        if (!chart_valid(x)) continue;
        vmin = std::min(vmin, x);
        vmax = std::max(vmax, x);
    }
}

}  // namespace zolm
