// What a work file that cannot be taken over whole still holds: its line
// records (a count of 0 to 80 characters, the characters, blanks after
// them) in the text's order as far as a saved line index gives it, and the
// lines whose place no index gives, said as such. Macro records, the saved
// state and bytes that are no record are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zolm {

// Whether a record of the work file can be a line record as the line store
// writes it: a count of 0 to 80, no NUL among its characters (no key or
// file read puts one there), blanks after them.
bool sx_line_record_sound(std::span<const std::uint8_t> record);

// The lines a damaged work file still holds. The first `placed` lines are
// the text's, in its order, as the last saved line index names them (the
// state the header names, its index read as far as a cut or the lines
// written since leave it, each entry naming a line record of its own; a line
// deleted since is no longer named and does not come back). The lines
// after them are the ones whose place is not known: lines written since
// that index (behind it, over the state), and, when the index is not whole,
// the line records it does not name, in the order they were written. A line
// whose record is damaged keeps its place, with what can be read of it. A
// header that names no state leaves the state found where it lies (one
// that says so itself, when it is the only one): its index gives the order,
// and every line record it does not name follows, since it may be an older
// state than the one lost. With no index to go by (ordered false), every
// line is one of those.
struct SxRecovered {
    std::vector<std::string> lines;
    std::size_t placed = 0;
    bool ordered = false;  // a saved line index gave the order of the first `placed`
    // The lines among the first `placed` (numbered from 1) whose record is
    // damaged or whose index entry cannot be told right: what could still
    // be read of them is their text.
    std::vector<std::size_t> damaged;
};
SxRecovered sx_recover_text(std::span<const std::uint8_t> bytes, std::size_t most);

// The lines the work file's bytes still hold, at most most of them.
std::vector<std::string> sx_recover_lines(std::span<const std::uint8_t> bytes, std::size_t most);

}  // namespace zolm
