// The instruction reader's shared records: the instruction buffer PBUF with
// its paragraph index (PPNM, LPNM), CTLRDR with the loader's and sentence
// reader's fields of the instruction state (the problem's highest message
// level stays in the run-time's CTLERR), the option flags of PROBOP that the
// loader tests, the run's mode words of RUNFLG and the transformation-
// paragraph table TRANBK.
// One instance each, one accessor each, reset_library() starts them afresh.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm {

// The instruction buffer: stored characters at positions 1..nchar.
struct PBUF {
    std::vector<char> text;          // the stored characters
    std::int32_t capacity = 65200;   // characters the buffer may hold
    std::vector<Name8> ppnm;         // paragraph names, in order
    std::vector<std::int32_t> lpnm;  // start position of each
    std::string kept;                // text read beyond the problem's end

    std::span<char> stored(std::int32_t nchar) { return std::span<char>(text).first(static_cast<std::size_t>(nchar)); }
};

struct CTLRDR {
    // Loader fields.
    std::int32_t nchar = 0;         // characters stored
    std::int32_t npara = 0;         // paragraphs found by the loader
    std::int32_t load_status = 0;   // 0 loaded, 1 loading, < 0 failed, > 2 expansion failed
    std::int32_t ncont = 0;         // loads continued from text kept
    std::int32_t nquote = 0;        // lines that ended inside a quotation mark
    bool in_quote = false;          // the stored text ends inside a quotation mark
    bool first_line = true;         // the next line read is a problem's first
    bool para_since_setup = false;  // a paragraph has been found since set-up
    std::int32_t read_status = 0;   // a reading status kept for the next token
    // Sentence reader fields.
    std::int32_t para_start = 0;  // start of the located paragraph
    std::int32_t para_end = 0;    // the last character of its text
    std::int32_t para_index = 0;  // its index in the paragraph index (1-based)
    Name8 para_name{};            // its name entry
    std::int32_t sent_start = 0;  // start of the last sentence read
    std::int32_t sent_end = 0;    // its last character
    std::int32_t resume = 0;      // where a search resumes
    std::int32_t saved = 0;       // a scan position the paragraph readers keep
    std::int32_t nsent = 0;       // sentences seen
    std::int32_t each_count = 0;  // EACH: names handed out so far
    std::int32_t each_start = 0;  // EACH: the sentence it belongs to
    Name8 each_key{};             // EACH: its command and paragraph
    Name8 each_para{};
};

struct PROBOP {
    bool end_required = true;  // each problem ends with an END paragraph
    bool echo = false;         // echo every instruction line
    bool end_of_instructions = false;
    bool loading = false;
    bool qinter = false;  // interactive flag
    // Set by the standard paragraph readers.
    bool news = false;          // print the news file
    bool vnames = true;         // print the variable names
    bool gnames = true;         // print the grouping names and codes
    bool vuse = true;           // print the variables to be used
    bool case_layout = false;   // METHOD = CASE
    bool list_missing = false;  // PRINT MISSING, MINIMUM, MAXIMUM
    bool list_minimum = false;
    bool list_maximum = false;
    // Statistics switches: MEAN, EXTREMES, SKEWNESS, EZSCORES, ECASES,
    // COVARIANCE, CORRELATION.
    std::array<bool, 7> stats{};
    bool suppress_values = false;  // VALUES = NO
    bool subproblems = false;      // the program allows problems without INPUT
    bool rewind = false;           // INPUT REWIND
    bool type_flag = false;        // the input TYPE was not accepted
    bool complete = false;         // SAVE only complete cases
    // Every variable is set missing before each case is read: NO RETAIN (the
    // default, restored by RESET); RETAIN keeps what a case does not refill.
    bool reset_each_case = true;
    // Set and read by the case reader.
    bool data_end_met = false;  // the end of the data was met on the instruction unit
    bool raw_data = true;       // the input is taken as raw data (save-file input accepted as data)
};

struct RUNFLG {
    std::int32_t runmode = 2;  // 1 interactive, 2 batch
    std::int32_t viewmode = 2;
    std::int32_t menumode = 1;
    std::int32_t editmode = 0;   // 0 file, 1 editor empty, 2 editor from file
    std::int32_t from_file = 1;  // 1 when EDITMODE is 0
    std::int32_t scratch_unit = 13;
};

// The transformation blocks: per block the paragraph the loader found and
// the block its compiler wrote (code words, constants, names), and the case
// counts the case reader keeps.
struct TRANBK {
    struct Entry {
        Name8 name;              // the paragraph's name entry
        std::int32_t start = 0;  // buffer position (0 = not in this problem)
        std::int32_t end = 0;    // where its text ends
        // The compiled block.
        std::int32_t ncode = 0;                          // code words (0 = no transformations)
        std::int32_t nnames = 7;                         // names, the 7 reserved ones included
        std::int32_t ncons = 0;                          // constants, the 4 reserved ones included
        bool double_precision = false;                   // constants in 8-byte slots
        std::vector<std::int32_t> code;                  // the code words
        std::vector<std::array<unsigned char, 8>> cons;  // constant slots (4 bytes used in single precision)
        std::vector<Name8> names;                        // the names, entry t for name t
        std::int32_t work = 0;                           // length of the run-time's work array
        std::string source;                              // the instruction text the block was compiled from
        std::uint32_t generation = 0;                    // raised by the callers of the compiler after each compile
        // The new variables the block adds (its names 8 and on) and the
        // number of case variables they follow, for a later problem that
        // uses the block again.
        std::int32_t added = 0;
        std::int32_t added_after = 0;
    };
    std::int32_t nblocks = 1;
    std::int32_t started = 1;             // set at start-up
    std::int32_t hook = 1;                // 1: the user-transformation hook TRANSF runs for the next case
    std::int32_t saved = 0;               // cases written to the save file
    std::array<std::int32_t, 3> cases{};  // case counts of the case reader
    std::int32_t nselect = 0;             // case-selection statements of the problem
    std::vector<Entry> entry{tran_entry()};

    static Entry tran_entry() {
        Entry e;
        e.name = name8("TRAN");
        return e;
    }
};

PBUF& pbuf();
CTLRDR& ctlrdr();
PROBOP& probop();
RUNFLG& runflg();
TRANBK& tranbk();

}  // namespace zolm
