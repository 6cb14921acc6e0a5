// One command of a paragraph as the paragraph readers read it through
// GETME, typed readers for the common kinds of value (integer, YES/NO,
// text, one of a list of words), and whether a paragraph is present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm {

// One command as GETME returns it.
struct Command {
    std::int32_t status = 0;
    std::int32_t count = 0;
    std::int32_t subscript = 0;
    bool logical = false;
    std::int32_t longest = 0;               // characters of the longest text value as written
    std::vector<std::string> long_texts{};  // text values longer than 8 characters, as written
    std::vector<std::int32_t> iv;
    std::vector<float> rv;
    std::vector<Name8> tv;
    std::vector<std::uint8_t> set;  // 1 for each value the sentence gave

    bool given() const { return count > 0 && (status == 0 || status == 9); }
    // Whether value i (0-based) was given: a tab ("(n)") passes over the
    // values before the n-th, and they keep what they held.
    bool has(std::size_t i) const { return i < set.size() && set[i] != 0; }
    // The text value as a string of up to n characters (trailing blanks cut).
    std::string text(std::size_t n) const;
};

// Reads a command; room holds the values (text: items of 8 characters).
Command read_command(std::string_view para, std::string_view key, std::int32_t kind, std::int32_t maxvals,
                     std::int32_t type, std::size_t room = 0);
std::optional<std::int32_t> read_int(std::string_view para, std::string_view key, std::int32_t type);
std::optional<bool> read_yes(std::string_view para, std::string_view key, std::int32_t type);
// A text of up to nchar characters; a longer one is cut to nchar with a
// note that names the command and the text used.
std::optional<std::string> read_text(std::string_view para, std::string_view key, std::int32_t nchar,
                                     std::int32_t type);
// The note for a text cut to the nchar characters its command takes: it
// names the command, the paragraph and the text used.
void note_cut_text(std::string_view para, std::string_view key, std::int32_t nchar, std::string_view used);
// A text kept whole however long it is written (a file name, a format):
// the reader's items grow to hold it. A text longer than the scanner's
// longest run is the sentence reader's error, never a cut text.
std::optional<std::string> read_whole_text(std::string_view para, std::string_view key, std::int32_t type);
// The width that read_whole_text reads with, for callers of read_command.
std::int32_t whole_text_width();
// One word of the choices (position 1.. returned), compared by its first
// letters; nullopt when absent or not one of them. A word that is none of
// them is reported (command_error) and the command left as not given.
std::optional<std::int32_t> read_choice(std::string_view para, std::string_view key,
                                        std::initializer_list<std::string_view> choices, std::int32_t type);
bool para_present(std::string_view para);

// An error in the values of a command that the sentence reader took: the
// heading naming the command and the paragraph, then the lines. As with
// the sentence reader's own errors in a value, the command is not used and
// the problem goes on, but the run's exit code says that an error was
// written.
void command_error(std::string_view para, std::string_view command, std::initializer_list<std::string> lines);
// A number as a message shows it: as few digits as give it back, no
// padding.
std::string value_text(float v);

}  // namespace zolm
