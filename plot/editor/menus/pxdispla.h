// The plot list: the plot program's main text screen, a framed page of 15
// plots with their selection letters, group brackets and axis labels, the
// title and note of the plot under the cursor below.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Lines on a page of the list.
inline constexpr int kListPage = 15;

// The texts of the page shown: line k (1..ntext) holds plot oldoff + k.
struct PlotListPage {
    std::array<std::string, kListPage> line;   // 76 columns, plot number not yet in
    std::array<std::string, kListPage> title;  // 64 columns
    std::array<std::string, kListPage> note;
    std::array<std::array<std::int16_t, 2>, kListPage> group{};  // place in the group, its size
    int ntext = 0;
    int oldoff = 0;
};

// Reads the headers of plots first..last into slots slot, slot + 1, ...
// (never past the last slot) and builds their entries. A header that
// cannot be read stops the reading with a message.
void PXTXREAD(PlotListPage& page, int first, int last, int slot);

// Brings the page to plot pick with the cursor on line this (1..15) if
// it can stay there; this and newoff come back for the page shown.
void PXLODTXT(PlotListPage& page, int& pick, int& this_line, int& newoff);

// Runs the list until a key it does not handle. selection(1..count) are
// the selected plots in their order (at most capacity); line and offset
// place the cursor (a negative offset: line holds a plot number); screen
// receives the list's screen. function and key tell what ended it. The
// plot under the cursor, or the first selected, is loaded on the way out.
void PXDISPLA(std::span<std::int16_t> selection, std::int16_t capacity, std::int16_t& count, std::int16_t& line,
              std::int16_t& offset, kit::ImageSpan screen, int& function, int& key);

}  // namespace zolm
