// The instruction loader: reads the next problem's instructions into the
// instruction buffer PBUF, indexes its paragraphs, expands macros and FOR
// loops, and ends the run in order when no instructions remain.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Status of LODINP and LODHNG.
enum LoadStatus : std::int32_t {
    kLoadOk = 0,
    kLoadNoEnd = 2,       // ends inside a quotation mark, or without END/FINISH
    kLoadEditor = 3,      // the user asked for the editor ("!E")
    kLoadFull = 4,        // the buffer is full
    kLoadError = 5,       // a line was refused; decide and go on
    kLoadEndOfInput = 6,  // no instructions remain at the start of a problem
};

// Loads the next problem; first receives its first paragraph's name. When
// the instructions are exhausted the run ends through STOPIT ("LODBUF", 0).
void LODBUF(Name8& first);

// The stored character at pos, advancing pos; reads and stores a new line
// when pos is past the stored text; pos <= 0 starts a new load.
void LODINP(char& ch, std::int32_t& pos, std::int32_t& status);

// The next loader token at or after pos (pos is left on its last
// character): kind 1 name, 2 number, 3 string, 4 special; word its first
// 8 characters. status as LODINP, 2 also for an over-long run.
void LODHNG(std::int32_t& pos, Name8& word, float& value, std::int32_t& kind, std::int32_t& status);

// After an END inside a FOR loop's body with no "%" behind it on its line
// (after: the END's last position): when nothing else follows it either,
// reads on from an instruction file over blank lines to the next line that
// holds a word, and stores it; true when that word is the "%" that closes
// the body. A line that holds another word stays stored for the next
// problem; the end of the instructions is left for the next load to meet.
bool read_on_to_percent(std::int32_t after);

// The lines PRTBUF prints for positions from..to of buf in lines of at most
// width characters, each paragraph on a new line.
std::vector<std::string> prtbuf_lines(std::span<const char> buf, std::int32_t from, std::int32_t to,
                                      std::int32_t width);
// Prints them on unit (0 or less: the listing unit), one reserved line each.
void PRTBUF(std::span<const char> buf, std::int32_t from, std::int32_t to, std::int32_t width, std::int32_t unit);

}  // namespace zolm
