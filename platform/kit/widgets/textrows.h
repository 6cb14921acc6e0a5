// Where a text may be broken before a word, the one rule of every wrapper
// (the message rows below, the editor's reflow of a long line); and a
// message broken into the rows of a box or screen so that a file's name in
// it stays whole: between words, and a name longer than a row after a path
// separator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

// The last place at or before pos where a word starts: a character that is
// none of the delimiters, first in the text or after a delimiter. npos
// when no word starts there (the text up to pos is all delimiters).
std::size_t word_start_before(std::string_view text, std::size_t pos, std::string_view delimiters);

// The text in rows of at most width characters: whole when it fits; else
// broken between words (the blanks between the words of a row kept, the
// text's leading blanks beginning each row); a word longer than a row (the
// name of a file in a deep directory) is broken after a "/" or "\\" where
// it can be, else at the row's end, and goes on over the rows it needs.
std::vector<std::string> break_rows(std::string_view text, std::size_t width);

}  // namespace zolm::kit
