// The plot file reader's core: the records of a plot file (current layout,
// format word "V2.0", or the older "$..$" layout, converted on the way) in
// their strict sequence, turned into plot header blocks and point records
// numbered for the plot work files. The caller stores them and shows the
// outcome; a damaged file keeps the plots read whole before the damage.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/outplots/plotfile_codec.h"

namespace zolm {

// Highest plot number a file may use: work-file plot numbers are 2-byte.
inline constexpr std::int32_t kMaxPlotNumber = 32767;
inline constexpr std::int16_t kMaxCurves = 64;
inline constexpr std::int16_t kMaxLegends = 20;
// Points are handed on in groups of this many; a damaged file loses the
// points of an incomplete group.
inline constexpr std::size_t kPlotPointBuffer = 128;

struct PlotFileReadOptions {
    std::int32_t Maxplt = 0;   // plots already in the work files (the base)
    std::int32_t Maxdata = 1;  // next free point record
    bool append = false;       // Keepflag 0 for plots read (1 otherwise)
    // Settings block that replaces the plot's own in the older layout and
    // when the axes record asks for the defaults; its fifth Pencode colours
    // the converted curve symbols.
    std::array<std::uint8_t, kPlotSetBytes> defaults{};
    std::int16_t pencode5 = 0;  // fifth Pencode of the drawing state
};

struct PlotFileRead {
    enum class Outcome { ok, not_plot_file, damaged };
    Outcome outcome = Outcome::ok;
    bool old_layout = false;
    Text<8> date{};
    Text<8> time{};
    std::vector<PXHEADER> plots;  // work-file plots Maxplt + 1 ..., placeholders included
    // Plots whose axes are to be recomputed from their data ranges (indexes
    // into plots).
    std::vector<std::size_t> recompute_axes;
    std::vector<PXPOINT> points;        // from record Maxdata on; ends with the 9999 record
    std::vector<std::int32_t> missing;  // file plot numbers that got a placeholder
    std::string error;                  // the damage message line
    std::string word;                   // "CODE", "END=" or "ERR="
    std::int32_t expected_kind = 0;
    std::int32_t record = 0;                // record counter at the damage
    std::vector<std::uint8_t> last_record;  // the last record read
};

// "ERROR" expected kind ": Unexpected " word " on Plotfile at record" counter.
std::string plot_damage_text(std::int32_t expected, std::string_view word, std::int32_t record);

// Whether a file's first record begins a plot file: a first plot (kind 1)
// of format word "V2.0" or "$..$", or the end record alone (no plots).
bool plot_file_first_record(std::span<const std::uint8_t> rec);

PlotFileRead read_plot_file(std::span<const std::uint8_t> file, const PlotFileReadOptions& options);

}  // namespace zolm
