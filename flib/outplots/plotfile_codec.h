// The plot file's records: the 20-byte key every record starts with, the
// descriptive records of a plot (kinds 1-9, and 10-13 for a plot of a group
// of plots), the point record and the end record, each framed with the
// package's binary record markers. One codec for every writer and reader of
// plot files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flib/outplots/pxrecords.h"

namespace zolm {

inline constexpr std::int32_t kPlotEndKode = 9999;
inline constexpr std::size_t kPlotKeyBytes = 20;
// Plots written per batch: their descriptive records, then their points.
inline constexpr std::size_t kPlotBatch = 10;

// Date "MM/DD/YY" and time "HH:MM:SS" written in a plot's first record.
struct PlotStamp {
    Text<8> date{};
    Text<8> time{};
};

// The key at the start of every record.
struct PlotRecordKey {
    std::int32_t PLOT = 0;
    std::int32_t KURV = 0;
    std::int32_t KODE = 0;
    float XVALUE = 0;
    float YVALUE = 0;
};

using PlotRecordBytes = std::vector<std::uint8_t>;

// A record to write; open_marker: written with the 4-byte leading marker of
// a record whose length was not known when it was begun (the group text
// records).
struct PlotRecord {
    PlotRecordBytes bytes;
    bool open_marker = false;
};

// Used length of a text: trailing characters of code 32 or less dropped.
std::int32_t plot_text_length(std::span<const char> text);

// The descriptive records of a plot written as plot number `plot`: kinds
// 1-9, and with `group` the group records 10-13. The settings record carries
// Keepflag 1.
std::vector<PlotRecord> plot_descriptive_records(const PXHEADER& h, std::int32_t plot, const PlotStamp& stamp,
                                                 bool group);
// A point record of plot number `plot`; a closing point (Linecode -1) gets
// KURV = plot.
PlotRecordBytes plot_point_record(const PXPOINT& p, std::int32_t plot);
// The end record after the last plot numbered `last` (0 when none).
PlotRecordBytes plot_end_record(std::int32_t last);

// Appends one framed record to `out`.
void frame_plot_record(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> record, bool open_marker = false);

PlotRecordKey plot_record_key(std::span<const std::uint8_t> record);

// One framed record of a plot file as read: its data and the byte offset of
// its leading marker.
struct PlotFileRecord {
    std::uint64_t offset = 0;
    PlotRecordBytes data;
};

// Splits a plot file's bytes into framed records. A record shorter than the
// key, a marker that runs past the end, or a trailing marker that does not
// match its leading marker ends the split with `error` and `error_offset`.
struct PlotFileRecords {
    std::vector<PlotFileRecord> records;
    std::string error;
    std::uint64_t error_offset = 0;
};
PlotFileRecords split_plot_records(std::span<const std::uint8_t> file);

}  // namespace zolm
