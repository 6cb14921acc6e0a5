// The data side of the hardware set-up: a model's driver file written from
// the driver library, the hardcopy device chosen from the entries, and the
// plot-element settings reset for the chosen page.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/graphics/gglist.h"

namespace zolm {

// The adaptation of a model: up to six words of the image (0-based word
// positions) and their values, as the driver index gives them.
struct DriverPatch {
    std::vector<int> offsets;
    std::vector<int> values;
};

// Reads a model's adaptation from the records of the driver index
// "DRIVERS.NDX": the driver's header record (columns 1-8 its code, 9-29
// NOFF and six word offsets in 3-column fields, 30-80 a format in
// parentheses), then the next record whose columns 1-3 are the model code,
// read with that format for NOFF values. 0, or the set-up's letter: 'G' no
// header record, 'H' a header that cannot be read, 'I' no value record,
// 'K' or 'L' values that cannot be read.
char gg_read_index(std::span<const std::string> records, std::string_view code8, std::string_view code3,
                   DriverPatch& patch);

// Writes the driver file of a model into directory dir (ending in "/"):
// its record from the library, header and pen table, the header adapted by
// patch when the model code is not "000" (the model code then goes into
// the file name at position min(length of the code + 1, 6)). 0 with
// the file's name, or the set-up's letter: 'A' no image, 'M' an image too
// short, 'G' a model without its adaptation, 'E' the file not written.
char gg_make_driver_file(std::span<const std::uint8_t> library, const DriverModel& model, const DriverPatch* patch,
                         const std::string& dir, std::string& fileName);

// The hardcopy device for the plotter and printer entries: 0 none, 2 the
// plotter, 3 the printer; with both, ask() chooses (2 or 3, or 0 when the
// user cancels, which gives -1).
int gg_choose_hardcopy(bool plotter, bool printer, const std::function<int()>& ask);

// Resets GGSIZES for the page HCsize (at least 10 by 8 inches without a
// hardcopy device) and the screen's pens and resolution ratio; settings
// without a known font take the font in use.
void gg_reset_sizes();

}  // namespace zolm
