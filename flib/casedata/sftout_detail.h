// The descriptive records of a data set as SFTOUT assembles them, and their
// binary and portable forms.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/instructions/records.h"

namespace zolm::sf {

struct Desc {
    std::int32_t kind = 1;  // the data set's kind, 1..4
    std::int32_t n = 0;     // values per data record (SEQN included)
    std::int32_t nval = 0;  // values before SEQN
    bool seqn = false;
    std::int32_t l1 = 0, l2 = 0;        // positions of the case-label variables
    std::vector<std::int32_t> numbers;  // integers of the name record
    std::vector<Name8> names;           // names of the name record
    std::vector<std::int32_t> vars;     // the data set's variables in record order (SEQN left out)
    // Grouping information (kinds 2 and 4).
    bool grouping = false;
    std::vector<std::int32_t> cp, np;  // per variable: first code, first name (signed, 0 none)
    std::vector<float> codes;          // the code table
    std::vector<Name8> gnames;         // the name table, as many entries as codes
    std::vector<char> head;            // gnames entry holds a block head (a number)
    // Additional information (kinds 3 and 4): the print formats.
    std::vector<std::int32_t> formats;
};

// Grouping tables packed for the saved variables `common` (in their order)
// or taken as they stand for the first ng variables; portable: the codes of
// ALPHA-sentence variables as 1.1 M. The workspace is not changed.
void pack_groups(Desc& d, std::span<const std::int32_t> common, bool portable);
void table_groups(Desc& d, std::int32_t ng, bool portable);
// The print-format record for the data set's variables.
void print_formats(Desc& d);

// The integers of the portable file's descriptive records are I4 fields.
inline constexpr std::int64_t kPortIntMin = -999, kPortIntMax = 9999;
struct PortOverflow {
    std::string_view what;  // what the integer counts, for the message
    std::int64_t value;
};
// The first integer of the portable descriptive records that its field
// cannot hold; nothing when all fit.
std::optional<PortOverflow> portable_overflow(const Desc& d, std::int32_t fwords);

// The descriptive records on the unit.
void write_binary(std::int32_t unit, const Desc& d);
void write_portable(std::int32_t unit, const Desc& d, std::int32_t fwords);
// The output FORMAT text of a portable file, 20 words of 4 characters a line.
void write_format_text(std::int32_t unit, const std::string& text);

// The output FORMAT of a portable file saved without one: (6F13.6), with
// 9X,A4 in place of F13.6 for character variables among the first w.
std::string default_format(std::span<const std::int32_t> vars);

}  // namespace zolm::sf
