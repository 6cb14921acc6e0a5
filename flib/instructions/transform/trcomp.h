// The TRANSFORM compiler: RDTRAN compiles a transformation paragraph into a
// block of code words in postfix order with its constants and names (kept in
// TRANBK); GETARG is its word reader, turning the next word of the statement
// text into one code word.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Compiles the paragraph of block `block` (1 = /TRANSFORM). nv: case
// variables; names: their names, to which new variables are appended when
// the problem gave no ADD count (PROBLM's add_count is kAddNotGiven).
// error: 0, or the error number 1..54 that RDTERR reports, with the
// statement's start (stmt) and the text position of the error (errpos).
// added: the number of new variables defined.
void RDTRAN(std::int32_t nv, std::int32_t& error, std::int32_t& stmt, std::int32_t& errpos, std::int32_t block,
            std::vector<Name8>& names, std::int32_t& added);

// The word reader's state: the text, the case variables, the names and
// constants tables with their limits, and what the compiler tells it.
struct ArgContext {
    std::span<const char> text;  // positions 1..bound are read
    std::int32_t bound = 0;
    std::span<const Name8> variables;     // case variables 1..nv
    std::vector<Name8>* names = nullptr;  // names table
    std::int32_t name_limit = 3000;
    std::vector<double>* constants = nullptr;  // constant values (1-based: entry k-1)
    std::int32_t const_limit = 3000;
    bool new_variables = false;     // new names become case variables
    bool in_condition = false;      // a single "=" is EQ
    bool double_precision = false;  // the run holds 64-bit values (else a number must fit a float)
    // Results of the last call besides the code word.
    std::int32_t start = 0;       // first character of the word
    bool ends_statement = false;  // a number's last period ended the statement
    bool added_name = false;      // the word added a name to the table
    bool reserved_word = false;   // a case variable that begins with a reserved word
    // Names written longer than 8 characters that have been noted as cut.
    std::vector<std::string> cut_noted;
};

// Status of GETARG besides the error numbers.
inline constexpr std::int32_t kArgOk = 0;
inline constexpr std::int32_t kArgEnd = -1;  // no word before the end of the text

// Reads the word after position pos (pos is left on its last character) and
// returns its code word; status 0, kArgEnd or an error number.
void GETARG(ArgContext& ctx, std::int32_t& code, std::int32_t& pos, std::int32_t& status);

}  // namespace zolm
