// The core of every plot-file writer: plots are written in batches of at
// most ten, each batch being the descriptive records of its plots, then
// their points in the order of the point work file (one scan per batch from
// the batch's lowest first point record). File plot numbers continue from
// a base (0 for a new file, the plots already there when appending).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "flib/outplots/plotfile_codec.h"

namespace zolm {

// True when the group records of work-file plot `plot` are to be written:
// with no list (count 0) always, else only when the list holds its whole
// group (Npmini: place in the group from 1, group size) in consecutive
// positions.
bool PXSAVCHK(std::span<const std::int16_t> list, std::int16_t count, std::int16_t plot,
              const std::array<std::int16_t, 2>& Npmini);

class PlotBatchWriter {
public:
    // Reads point record `rec` of the point work file; false past its end or
    // on a read failure (either ends the scan of a batch).
    using PointReader = std::function<bool(std::int32_t rec, PXPOINT& p)>;
    // Writes one record to the plot file (open_marker: with the 4-byte
    // leading marker); false on a failed write.
    using RecordWriter = std::function<bool(std::span<const std::uint8_t> record, bool open_marker)>;

    PlotBatchWriter(std::int32_t base, const PlotStamp& stamp, PointReader read, RecordWriter write);

    // Writes the descriptive records of plot `h` (work-file number h.Nplot,
    // first point record h.Npdata), the group records when `group`; the
    // batch's points follow once ten plots are in it. False on a failed
    // write, after which nothing more is written.
    bool add(const PXHEADER& h, bool group);
    // Writes the points of the open batch, then the end record.
    bool finish();
    // The file number of the last plot written.
    std::int32_t base() const { return base_; }
    bool failed() const { return failed_; }

private:
    bool flush_batch();
    bool put(std::span<const std::uint8_t> record, bool open_marker = false);

    std::int32_t base_;
    PlotStamp stamp_;
    PointReader read_;
    RecordWriter write_;
    std::array<std::int16_t, kPlotBatch> batch_{};
    std::size_t count_ = 0;
    std::int32_t first_ = 0;  // lowest first point record of the batch
    bool failed_ = false;
};

}  // namespace zolm
