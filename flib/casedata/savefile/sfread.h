// The save-file reader: SFOPEN finds the data set that the INPUT paragraph
// names by CODE, CONTENT and LABEL on a save file or portable file and
// reads its description into the problem's records and the workspace;
// SFDINP reads one data record of the data set found on a save file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "flib/casedata/files/portfile_codec.h"
#include "flib/instructions/reader/records.h"

namespace zolm {

// The search. nvars: in, the most variables the caller takes; out, the
// number of variable positions (the larger of the file's count and its
// largest position). positions: per variable in file order its position,
// then 0 up to nvars; names: the names by position; file_names: the names
// in file order. Returns the mismatch weight (also in weight): 0 the data
// set was found and read, else the smallest weight met (4 CODE, 2 CONTENT,
// 1 LABEL differed; 7 when no data set was examined). SFOPEN clears SFSTAT
// word 5 (the output kind) for the search.
std::int32_t SFOPEN(std::int32_t& nvars, std::vector<std::int32_t>& positions, std::vector<Name8>& names,
                    std::vector<Name8>& file_names, std::int32_t& weight);
std::int32_t SFTINP(std::int32_t unit, std::int32_t& nvars, const Name8& code, const Name8& content,
                    const std::array<char, 40>& label, std::int32_t label_var, std::vector<std::int32_t>& positions,
                    std::vector<Name8>& names, std::vector<Name8>& file_names, std::int32_t& weight);
std::int32_t SFTINQ(std::int32_t& nvars, std::vector<std::int32_t>& positions, std::vector<Name8>& names,
                    std::vector<Name8>& file_names, std::int32_t& weight);

// One data record: w its weight, the values into x (raw data) or into
// buffer and then to x by the positions (x and buffer may be the same
// vector); kind 0 a data record, -1 the end of the data set, -3 nothing
// to read (no data set found). A damaged record, and a file that ends
// before the data set's end record, stop the run with a message.
void SFDINP(float& w, std::span<float> x, std::span<float> buffer, std::span<const std::int32_t> positions,
            std::int32_t& kind, std::int32_t nv);

// The input save file or portable file on unit was cut: it ends inside
// case after + 1 (inside), or after case `after` before its data set's end.
// The listing names the file and the case, and the run stops as a
// failure: the cases read so far are not the data set.
[[noreturn]] void input_cut_short(std::int32_t unit, bool inside, std::int64_t after);
// The same refusal for a portable file in which a line of case caseno is
// cut short and more lines follow.
[[noreturn]] void input_line_cut(std::int32_t unit, std::int64_t caseno);
// The refusal of case caseno of a portable file read by its own FORMAT,
// whose line holds more than the FORMAT reads from it, in the data
// manager's words; the run stops as a failure.
[[noreturn]] void input_case_overrun(std::int32_t unit, std::int64_t caseno, const cases::LineOverrun& line);

}  // namespace zolm
