// Joining and wrapping text within the window width: SXCAT joins two
// pieces, SXWRAP joins two texts and breaks the result at a word, SXWORD
// finds word boundaries, SXSHIFTR opens or closes a gap in the line index,
// and SXCATBUG reports a violated bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sx/core/sxlines.h"

namespace zolm {

// Whether c is one of the word delimiters " ,.-+/*=()'<>".
bool sx_is_delimiter(char c);

// text1(first1:last1) followed by text2(first2:last2) into result, at most
// capacity characters (an empty piece is left out). A piece running past
// its text or a start below 1 is reported and clipped.
void SXCAT(std::string_view text2, int first2, int last2, std::string_view text1, int first1, int last1,
           std::string& result, int capacity);

// Joins text1 and text2; when longer than Maxcol, breaks the join at a
// word: head gets what goes before the break, tail the rest.
void SXWRAP(std::string_view text1, std::string_view text2, std::string& head, std::string& tail);
// The column at which a text longer than Maxcol is broken (2..Maxcol-1).
// The break never changes a quoted text as the instruction reader reads it
// (a line end inside one reads as one blank): a break at a word inside a
// quoted text that would add or drop a blank goes before the quoted text,
// or to a single blank inside it, when there is one. quoted: the text
// begins inside a quoted text (the line before ended in one).
int sx_break_column(std::string_view text, bool quoted = false);
// Whether a line that begins inside a quoted text when quoted is true ends
// inside one.
bool sx_ends_quoted(std::string_view text, bool quoted);

// The editor's reflow of a line: a text broken at words (sx_break_column)
// into pieces of at most Maxcol characters that together are the text, not
// a character lost or added; a text that fits is one piece. Where a word
// starts is the kit's one rule (kit::word_start_before, through SXWORD);
// messages are broken into rows by kit::break_rows, which drops the blanks
// at a break.
std::vector<std::string> sx_break_lines(std::string text, bool quoted = false);

// Direction 4: the start of the next word after the one at start (length
// + 1 when none); any other direction: the start of the word before start
// (0 when none).
int SXWORD(std::string_view text, int start, int direction);

// Moves index entries from..count so that entry from lands at to; count
// grows by to - from; the entries freed become 0.
void SXSHIFTR(LineIndex rx, int from, int to, std::int32_t& count);

// Shows a bound violation of SXCAT or SXWRAP and waits for a key.
void SXCATBUG(int code, int a, int b);

}  // namespace zolm
