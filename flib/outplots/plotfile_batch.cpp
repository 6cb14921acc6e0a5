/*
 * Two pieces are defined here. PXSAVCHK decides whether a plot's group records go out.
 * PlotBatchWriter writes each plot's descriptive records as soon as it is added and keeps its
 * work-file number. At ten plots, or at finish, it scans the point work file once, renumbering the
 * points of the batch's plots. The first failed write sets failed_, and every call after that
 * writes nothing.
 */
#include "flib/outplots/plotfile_batch.h"

#include <algorithm>
#include <limits>

namespace zolm {

bool PXSAVCHK(std::span<const std::int16_t> list, std::int16_t count, std::int16_t plot,
              const std::array<std::int16_t, 2>& Npmini) {
    if (count <= 0) return true;
    // A count larger than the list is cut to the list's size.
    const auto n = std::min(static_cast<std::size_t>(count), list.size());
    // The work-file number of the group's first plot: plot 7 in place 3 gives 5, so a group of 4
    // needs 5, 6, 7, 8 in a row.
    const int first = plot - Npmini[0] + 1;
    const auto at = std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n), first);
    const auto j = static_cast<std::size_t>(at - list.begin());
    if (j == n || Npmini[1] < 1 || j + static_cast<std::size_t>(Npmini[1]) > n) return false;
    for (int i = 0; i < Npmini[1]; ++i)
        if (list[j + static_cast<std::size_t>(i)] != first + i) return false;
    return true;
}

PlotBatchWriter::PlotBatchWriter(std::int32_t base, const PlotStamp& stamp, PointReader read, RecordWriter write)
    : base_(base), stamp_(stamp), read_(std::move(read)), write_(std::move(write)) {}

bool PlotBatchWriter::put(std::span<const std::uint8_t> record, bool open_marker) {
    if (failed_) return false;
    if (!write_(record, open_marker)) failed_ = true;
    return !failed_;
}

bool PlotBatchWriter::add(const PXHEADER& h, bool group) {
    if (failed_) return false;
    // first_ restarts with each batch so that the minimum covers only this batch's plots.
    if (count_ == 0) first_ = std::numeric_limits<std::int32_t>::max();
    batch_[count_++] = h.Nplot;
    first_ = std::min(first_, h.Npdata);
    // count_ is already incremented, so the batch's first plot is numbered base_+1.
    const auto plot = base_ + static_cast<std::int32_t>(count_);
    for (const auto& r : plot_descriptive_records(h, plot, stamp_, group))
        if (!put(r.bytes, r.open_marker)) return false;
    return count_ < kPlotBatch || flush_batch();
}

bool PlotBatchWriter::flush_batch() {
    if (count_ == 0) return !failed_;
    std::size_t pending = count_;
    PXPOINT p;
    // A plot whose closing record is missing leaves the scan running to the
    // end of the point work file.
    for (std::int32_t rec = std::max(first_, 1); pending > 0 && read_(rec, p); ++rec) {
        // Points of plots outside the batch are skipped.
        const auto* at = std::find(batch_.begin(), batch_.begin() + static_cast<std::ptrdiff_t>(count_), p.Plotnum);
        if (at == batch_.begin() + static_cast<std::ptrdiff_t>(count_)) continue;
        const auto plot = base_ + static_cast<std::int32_t>(at - batch_.begin()) + 1;
        // The scan stops once every plot in the batch has had its closing point.
        if (p.Linecode == -1) --pending;
        if (!put(plot_point_record(p, plot))) return false;
    }
    // The next batch numbers on from this one, so base_ ends as the last file number written.
    base_ += static_cast<std::int32_t>(count_);
    count_ = 0;
    return true;
}

bool PlotBatchWriter::finish() {
    if (!flush_batch()) return false;
    return put(plot_end_record(base_));
}

}  // namespace zolm
