// Reading one data record: LREADD fills a record area from a unit; the
// instruction input unit is read where the instruction loader left it, so
// data that follow a problem's instructions are taken line by line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zolm {

// Reads one record of unit into rec: its first 8 x nw characters (fewer
// when rec is shorter), blank-filled after the end of the line. status 0
// read, -1 end of file, 1 read failure. whole, when given, receives the
// whole line read, valid until the next read.
void LREADD(std::int32_t unit, std::span<char> rec, std::int32_t nw, std::int32_t& status,
            std::string_view* whole = nullptr);

// One line of a data unit without its line end, UTF-8 read into the PC
// set (other bytes taken as PC-set bytes), in text: in line, or where the
// unit read it ahead (valid until the next call on the unit). The status
// as LREADD's.
std::int32_t read_data_line(std::int32_t unit, std::string& line, std::string_view& text);

// True when the unit's lines come from the keyboard: the instruction input
// unit of a run whose instructions are typed.
bool keyboard_data(std::int32_t unit);

}  // namespace zolm
