// The current problem's records filled by the standard paragraph readers:
// PROBLM (counts, units and choices), PROBCH (its texts), PCPROG (the reset
// word), SFSTAT (the save-file words the readers set), the PLINFO hooks to
// the parts of the library that are built elsewhere, and small helpers the
// readers share: one command read through GETME, the presence of a
// paragraph, and typed views of the workspace arrays.
// One instance each, one accessor each, reset_library() starts them afresh.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flib/instructions/records.h"
#include "flib/runtime/problm.h"
#include "flib/runtime/wsarrays.h"

namespace zolm {

struct PROBCH {
    Name8 input_code{};
    Name8 input_content{};
    std::array<char, 40> input_label{};
    Name8 save_code{};
    Name8 save_content{};
    std::array<char, 40> save_label{};
    std::string input_file;  // the data file's completed name
};

struct PCPROG {
    std::int32_t reset_word = 0;  // 1: a RESET was requested and confirmed
};

// The save-file words: five 32-bit words that tie the SAVE and INPUT
// paragraphs to the save-file writer and reader, and (outside the five
// words) the kind of save-file input the INPUT paragraph asked for.
struct SFSTAT {
    std::int32_t read_unit = 0;   // 1: unit of the data set being read (0 none)
    std::int32_t write_unit = 0;  // 2: unit of the data set being written (0 none)
    std::int32_t read_nvars = 0;  // 3: variables of the data set read (0 none)
    std::int32_t per_record = 0;  // 4: values per data record before SEQN of the data set written
    std::int32_t save_form = 1;   // 5: output kind: 1 own, 2 BIN, 3 F, 4 G, 5 blank word or the
                                  //    user's FORMAT, 6 portable file (or a format text)
    std::int32_t input_kind = 0;  // the INPUT paragraph's save-file input: 1 save file, 2 portable file

    static constexpr int kWords = 5;
    // Word n (1..5); a number outside the record is a program fault and
    // gets a scratch word.
    std::int32_t& word(int n);
    std::int32_t word(int n) const { return const_cast<SFSTAT*>(this)->word(n); }
};

// Services PLINFO and its readers call in parts of the package above the
// instruction reader or not built here. The defaults do nothing.
struct PlinfoHooks {
    // The PLOT paragraph's GRAPH and FILE commands (PLINFG).
    std::function<void(const Name8& para)> plinfg;
    // Opens the input data set of the save file (SFOPEN); returns its unit,
    // 0 when none was found. With directory, the table of contents first.
    std::function<std::int32_t(bool directory)> sfopen;
    // Reports the save-file input (SFIRPT).
    std::function<void()> sfirpt;
    // The plotting note of the problem summary (PLTMSG).
    std::function<void()> pltmsg;
    // STACK of the GROUP paragraph, else of the CATEG paragraph (up to 5
    // names); empty when none is given.
    std::function<std::vector<Name8>()> stack_names;
};

PROBCH& probch();
PCPROG& pcprog();
SFSTAT& sfstat();
PlinfoHooks& plinfo_hooks();
// Starts the records (and the hooks) afresh, as at set-up.

// ---- helpers shared by the paragraph readers ----

// One command as GETME returns it.
struct Command {
    std::int32_t status = 0;
    std::int32_t count = 0;
    std::int32_t subscript = 0;
    bool logical = false;
    std::vector<std::int32_t> iv;
    std::vector<float> rv;
    std::vector<Name8> tv;

    bool given() const { return count > 0 && (status == 0 || status == 9); }
    // The text value as a string of up to n characters (trailing blanks cut).
    std::string text(std::size_t n) const;
};

// Reads a command; room holds the values (text: items of 8 characters).
Command read_command(std::string_view para, std::string_view key, std::int32_t kind, std::int32_t maxvals,
                     std::int32_t type, std::size_t room = 0);
std::optional<std::int32_t> read_int(std::string_view para, std::string_view key, std::int32_t type);
std::optional<bool> read_yes(std::string_view para, std::string_view key, std::int32_t type);
std::optional<std::string> read_text(std::string_view para, std::string_view key, std::int32_t nchar,
                                     std::int32_t type);
// One word of the choices (position 1.. returned), compared by its first
// letters; nullopt when absent or not one of them.
std::optional<std::int32_t> read_choice(std::string_view para, std::string_view key,
                                        std::initializer_list<std::string_view> choices, std::int32_t type);
bool para_present(std::string_view para);

// The program code as two characters.
std::string program_code();
// True when the program code stands at an odd position of a list of codes.
bool code_in(std::string_view list);

// The input type (4 characters of INCHAR).
std::string input_type();
void set_input_type(std::string_view t);

// Completes a data-file name from the configuration's data-file directory
// and type (DATPATH, DATTYPE); false when the result is too long.
bool complete_data_name(std::string_view typed, std::string& result);

// The problem's variable names: NTOTAL entries of the workspace array VNAM
// (blank where the array is shorter).
std::vector<Name8> variable_names();

// True when n variables fit the case vector (at most kMaxVariable values)
// and the workspace can hold their names, missing-value codes, limits and
// use-list entries (the arrays those already take count as free).
bool variable_count_fits(std::int64_t n);
// The message for a number of variables that is negative or does not fit
// (an ERROR).
void bad_variable_count();

// The names of a workspace array, zero bytes read as blanks (empty when
// not allocated).
std::vector<Name8> ws_names(std::int32_t j);
// Sizes the array (RECORD) to the vector and stores it.
void ws_store(std::int32_t j, const std::vector<Name8>& v);
void ws_store(std::int32_t j, const std::vector<float>& v);
void ws_store(std::int32_t j, const std::vector<std::int32_t>& v);
// Text in 4-character words (array sized to the text) and back.
void ws_store_text(std::int32_t j, std::string_view text);
std::string ws_text(std::int32_t j);
// Resizes array j keeping its contents.
void ws_resize(std::int32_t j, std::int32_t n);

// A line of the listing through the plain output statement (first
// character the carriage control).
void plin_line(std::string_view line);
// Integer right-justified in w columns.
std::string fmt_i(std::int64_t v, std::int32_t w);

}  // namespace zolm
