// The points of the plot in /PXHEADER/ as listing lines: shown page by
// page (List Data) and written to a text file (Save Coordinate).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/base/status.h"
#include "plot/editor/work/pxglobal.h"

namespace zolm {

// The plot's listed points: its records of kinds 10 and 11 from Npdata
// until its end record.
std::vector<PXPOINT> px_listed_points();

// The curve numbers of a listing, looked up on a copy of the plot's curve
// table: listing changes nothing in the plot. A plot that was never drawn
// (no curve table yet) has its symbol codes parsed as the drawing parses
// them, so the numbers agree with the curves drawn.
struct ListedCurves {
    explicit ListedCurves(const PXHEADER& h);
    int curve(const PXPOINT& p);

    std::array<std::int16_t, 192> symbol;
    std::int16_t ncurve;
    bool parse;
};

// A point's 40-character line: number, identifying character, curve
// number, X and Y in 7 characters, tag (blank when it is a bracketed
// place holder "(......)").
std::string px_list_line(int number, const PXPOINT& p, ListedCurves& curves);

// Writes the coordinate file: two header lines and a line per point,
// through a new file renamed over the old; a failure leaves the old file.
kit::Status px_write_coordinates(const std::string& file);

// List Data: two columns of 17 points a page; Enter shows the next page.
// key returns the key that ended the listing.
void PXLIST(int& key);

// Save Coordinate: asks for the file ("plot.dat" in the plot directory
// offered) and writes it, the points shown as they go. key 1 after a
// cancel or a failed write (reported), else 2.
void PXDAF(int& key);

}  // namespace zolm
