#include "plot/hostplot/pltmsg.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "flib/outplots/plotfile_codec.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/files/bytesource.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/hostplot/pykeep.h"

namespace zolm::hostplot {

std::int32_t last_plot_in_file(std::span<const std::uint8_t> file) {
    const PlotFileRecords split = split_plot_records(file);
    // A file holding only its file and end records has no plot, whatever
    // number its end record names.
    const bool plots = std::any_of(split.records.begin(), split.records.end(), [](const auto& r) {
        const std::int32_t kode = plot_record_key(r.data).KODE;
        return kode != 1 && kode != kPlotEndKode;
    });
    for (auto r = split.records.rbegin(); r != split.records.rend() && plots; ++r) {
        const PlotRecordKey key = plot_record_key(r->data);
        if (key.KODE == kPlotEndKode) return key.PLOT > 0 ? key.PLOT : 0;
    }
    return 0;
}

namespace {

// The run's plot file's last plot number, 0 when it holds none or cannot be
// read (a new file).
std::int32_t last_plot_of_run_file() {
    const std::string text = kit::read_regular_file(trimmed(ggluns().plotfile)).value_or(std::string());
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return last_plot_in_file(bytes);
}

}  // namespace

std::int32_t plot_number_in_file(std::int32_t n) {
    if (ggluns().LUNSAV <= 0) return 0;
    return last_plot_of_run_file() + n - std::max(pxglobal().Nkept, 0);
}

void PLTMSG() {
    const auto& lun = ggluns();
    if (lun.LunGG <= 0) return;
    const auto& g = pxglobal();
    if (lun.LUNSAV <= 0) {
        LINUP(1, 0);
        listing_line(" PLOTS OF THIS PROBLEM ARE NOT KEPT: NO PLOT FILE IS NAMED.");
        return;
    }
    // The problem's first plot will be the work file's next one, after the
    // plots the file holds now. The file is not held meanwhile (a run holds
    // it only while it writes): should another program add plots before
    // the keep, the lines the keep writes give the numbers the plots got.
    const std::int32_t first = plot_number_in_file(std::max(g.Maxplt, g.Nkept) + 1);
    LINUP(2, 0);
    listing_line(" PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE . . " + shown_name(trimmed(lun.plotfile)));
    listing_line(" FROM PLOT NUMBER. . . . . . . . . . . . . . . ." + fmt_i(first, 8));
}

}  // namespace zolm::hostplot
