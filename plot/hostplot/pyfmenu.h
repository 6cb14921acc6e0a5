// The FILE menu of a group host's plot viewer, its question before plots
// are given up and its dialog for a plot file to import.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace zolm::hostplot {

// Carries out FILE item `item` (56 Overwrite List, 57 Import to View, 58
// [Save], 59 Save As, 60 Save SeLected, 61 [Revert to Sav]) over the
// marked plots selection(1..count); the redraw flag is set afterwards.
void PYFMENU(int item, std::span<const std::int16_t> selection, std::int16_t count);

// A framed box (rows top..bottom, columns left..right) showing lines until
// a key is pressed; the screen is shown again as it was.
void show_notice(int top, int left, int bottom, int right, std::int32_t colour,
                 std::initializer_list<std::string> lines);

// The name the viewer's plots go by: the file of the last Save As or
// import, else the run's plot file; none when the run keeps no plot file.
std::string current_plot_name();

// Asks "Save Current Plots?" when plots changed since the last keep and
// writes them all to a plot file the user names (file offered and given
// back: the caller offers current_plot_name()). result 1 after Escape or a
// failed save, else 2.
void PXSAVCUR(std::string& file, std::int16_t& result);

// Asks for an existing plot file with prompt (a 64-character field; a name
// with "?" or "*" lists the matches); "Can't access" a file that cannot be
// read, "is NOT a ZOLM Plot File" one that is no plot file. name in and
// out; result 1 after Escape, else 2.
void PXFNINP(std::string_view prompt, std::string& name, std::int16_t& result);

}  // namespace zolm::hostplot
