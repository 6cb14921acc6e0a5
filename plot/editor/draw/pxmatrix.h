// The matrix of small plots: several selected plots drawn as small frames,
// several frames per row and several rows per page, with shared scales
// along each matrix row and column. On the screen the user moves through
// a matrix larger than a page, prints the page shown or picks one frame
// to be drawn full size; on a hardcopy device or into an export file the
// pages are drawn one after the other.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// The layout of the matrix (counts from 1).
struct PxMatrixLayout {
    int nplot = 0;   // plots to show
    int nppx = 0;    // frames per row of a page
    int nppy = 0;    // rows per page
    int maxppx = 0;  // columns of the matrix; 0 or less: no fixed matrix
    int maxppy = 0;  // rows of the matrix
};

// Asks for the layout with its defaults in a box, the text screen saved
// in screen and put back. keep: frames per row chosen before, 0 none.
// programMatrix: the plots are one group written by a statistical
// program. key becomes 1 when the user pressed Escape.
void PXMATDIM(kit::ImageSpan screen, int keep, PxMatrixLayout& m, bool programMatrix, int& key);

// Reads one key on a page shown at matrix column ppx and row ppy and
// moves the page. key returns 68 after a move, 1 for Escape, 2 for the
// next page, 62 to print the page, 48 to pick a frame, or a function of
// 24 and above that leaves the matrix. Keys that do nothing beep and show
// the keys that do on the message bar.
void PXMATMOV(int& key, int& ppx, int& ppy, const PxMatrixLayout& m);

// Draws the pages of plots pindex(1..nplot) on the current device. zoom:
// in, a frame picked before (zoom(1) > 0) whose page (zoom(2), zoom(3))
// is shown first; out, a frame picked now, with key 68. key returns the
// key that ended the matrix (1 after Escape or a read error).
void PXMATRIX(std::span<const std::int16_t> pindex, const PxMatrixLayout& m, bool programMatrix,
              std::array<int, 3>& zoom, int& key);

}  // namespace zolm
