// The description of a data set of cases: what a case reader tells before
// its first case, and what the save-file and portable-file codecs read and
// write in front of the data records. It holds no workspace array and no
// record of the problem: the data step copies between the two.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm::cases {

// The grouping tables of a data set (a save file's grouping records): per
// variable in record order the position (from 1) of its block in the code
// table and in the name table, negative for a block that is not sorted, 0
// none; a block is its head, its count and its entries.
struct Grouping {
    std::vector<std::int32_t> code_at, name_at;
    std::vector<float> codes;
    std::vector<Name8> names;  // as many entries as codes
    // Which entries of names hold a block head (a number, not a name);
    // the portable file writes those as numbers. Set by writers only.
    std::vector<char> head;
};

struct DataSet {
    // 1 cases, 2 cases with grouping tables, 3 cases with print formats,
    // 4 both (the kinds a save file knows); a reader of raw data gives 1.
    std::int32_t kind = 1;
    Name8 code{}, content{};
    std::array<char, 40> label{};
    // The variable number of each value of a case, in the order of the
    // values, and the variables' names in the same order.
    std::vector<std::int32_t> numbers;
    std::vector<Name8> names;
    // Positions (from 1) of the case-label variables; 0 none.
    std::int32_t label1 = 0, label2 = 0;
    // Print formats, one per variable in the order above; empty when the
    // source has none.
    std::vector<std::int32_t> formats;
    // Values per data record as the header gives it (the name record then
    // holds as many numbers and names).
    std::int32_t values = 0;
    // The kind word of the name record: it tells which descriptive records
    // follow (2 and 4 grouping, 3 and 4 print formats).
    std::int32_t described = 0;
    bool grouped = false;
    Grouping groups;
    // A portable file's data FORMAT: its text, its length in words and the
    // writer's characters per word.
    std::string format;
    std::int32_t format_words = 0, chars_per_word = 4;

    std::size_t variables() const { return names.size(); }
};

}  // namespace zolm::cases
