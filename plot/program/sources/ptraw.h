// The raw-data source of the charts: a plain text file of numbers read
// case by case, in free format ("*": numbers separated by blanks or commas,
// a case starting on a new line and running over as many lines as it needs)
// or through an edit-descriptor format in parentheses, copied into the
// chart scratch files with the names VAR1, VAR2, ... A case with a number
// that does not convert is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/files/bytesource.h"
#include "plot/program/sources/ptsource.h"

namespace zolm {

// Reads at most ncases cases of nvar values from the source; ncases becomes
// the number stored. A blank format counts as "*". None asked for (0)
// reads none, a failure that says so.
kit::Status read_raw_source(kit::ByteSource& source, std::string_view format, std::int32_t nvar, std::int32_t& ncases);

// The raw-data file named by the first text of /PTCHAR/, read as above;
// ok false when it cannot be opened or no case was stored (the caller
// reports; a message of the source's own is shown with SXERR).
void GETRAW(std::string_view format, std::int32_t nvar, std::int32_t& ncases, bool& ok);

// The entries of the raw-data form checked at acceptance: the number of
// variables and of cases (all six digits of each field) and the format.
struct RawFormEntry {
    std::int32_t nvar = 0, ncases = 0;
    std::string format;
    std::string message;  // the form's message when refused; empty when accepted
};
RawFormEntry check_raw_form(std::string_view vars, std::string_view cases, std::string_view format);

// The number written by the first length characters of text: digits, up to
// a blank.
void ATOI(std::int32_t& result, std::string_view text, std::int32_t length);

}  // namespace zolm
