// The current problem's record PROBLM: counts, units and choices that the
// standard paragraph readers fill and the case reader, the data step, the
// save-file routines and the problem frame read. The readers use the named
// fields; the library routines that address the record by its word numbers
// use word(n), which maps each number to its field.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zolm {

inline constexpr std::int32_t kAddNotGiven = -32000;

struct PROBLM {
    std::int32_t ncases = 0;                // 1: cases to read (0 = to the end)
    std::int32_t ninput = 0;                // 2: input variables
    std::int32_t input_unit = 5;            // 3: unit the data are read from
    std::int32_t add_count = kAddNotGiven;  // 4: VARIABLE paragraph's ADD
    std::int32_t timing = 0;                // 5: missing values: 0 after, 1 before, 3 neither (+4 no codes)
    std::array<std::int32_t, 2> label{};    // 6, 7: label variables (0 = none)
    std::int32_t save_unit = 0;             // 8: 0 nothing is saved; -1 a NEW file for the writer to create
    std::int32_t blank = 2;                 // 9: blanks: 1 the blank value, 2 missing
    std::int32_t word10 = 0;                // 10
    std::int32_t blank_nonzero = 0;         // 11: 1 when the blank value is not zero
    std::int32_t input_kind = 0;            // 12: 1 save file, 2 format, 3 BIN, 4 FREE, 5 STR, 6 SLAS, 7
    std::int32_t format_cases = 1;          // 13: records per case
    std::int32_t mult = 0;                  // 14: cases per record
    std::int32_t reclen = 80;               // 15: record length in characters
    std::int32_t column = 0;                // 16: the free reader's column (0 = new record)
    std::int32_t error_count = 0;           // 17: data errors met so far
    std::int32_t errlim = 0;                // 18: ERR, the largest number of data errors
    std::int32_t mchar = 0;                 // 19: the MCHAR character's class
    std::int32_t nzrod = 0;                 // 20: words cleared on release (debug)
    std::int32_t nzero = 0;                 // 21: of those, already zero
    std::int32_t ntotal = 0;                // 22: variables after transformations
    std::int32_t ncasev = 0;                // 23: length of the case vector
    std::int32_t nuse = 0;                  // 24: variables to be used
    std::int32_t status = 0;                // 25: 1 a new problem was read, 2 a later one without INPUT
    std::int32_t blank_mode = 0;            // 26: a blank inside a number (1 to 5)
    std::int32_t nderived = 0;              // 27: derived variables saved
    std::int32_t nkept = 0;                 // 28: kept variables (0 = all)
    std::int32_t nsave_missing = 0;         // 29: MISSING codes given in SAVE
    std::int32_t append_len = 0;            // 30: variables per APPEND list
    std::int32_t nappend = 0;               // 31: APPEND lists
    std::int32_t freq = 0;                  // 32: case frequency variable
    std::int32_t weight = 0;                // 33: case weight variable
    std::int32_t rweight = 0;               // 34: regression weight (set by programs)
    std::int32_t cases_to_list = 0;         // 35: PRINT CASE
    std::int32_t mmv = -1;                  // 36: MMV, the bad values a case may have
    std::int32_t nmax = 0;                  // 37: largest total of the problem
    std::int32_t table_size = 0;            // 38
    std::int32_t ble = 0;                   // 39: the INPUT paragraph's BLE
    std::int32_t scratch_unit = 0;          // 40: scratch unit of kind 5 kept for the problem
    std::array<std::int32_t, 24> spare{};   // 41..64
    bool save_new = false;                  // SAVE NEW: the writer replaces the file through a new file
    std::string save_file;                  // the save file's completed name
    bool data_in_instructions = false;      // the data follow the instructions
    bool codes_present = false;             // a MISSING, MAXIMUM or MINIMUM was ever given

    static constexpr int kWords = 64;
    // Word n (1..64); a number outside the record is a program fault and
    // gets a scratch word.
    std::int32_t& word(int n);
    std::int32_t word(int n) const { return const_cast<PROBLM*>(this)->word(n); }
};

PROBLM& problm();

}  // namespace zolm
