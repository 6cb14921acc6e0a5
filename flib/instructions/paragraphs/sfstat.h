// SFSTAT, the record of the save-file words. One instance, reached through
// sfstat(); reset_library() starts it afresh.
#pragma once

#include <cstdint>
#include <string>

#include "flib/runtime/base/services.h"

namespace zolm {

// The save-file words: five 32-bit words that tie the SAVE and INPUT
// paragraphs to the save-file writer and reader, and (outside the five
// words) the kind of save-file input the INPUT paragraph asked for and
// whether a portable file is read by its own FORMAT.
struct SFSTAT {
    std::int32_t read_unit = 0;   // 1: unit of the data set being read (0 none)
    std::int32_t write_unit = 0;  // 2: unit of the data set being written (0 none)
    std::int32_t read_nvars = 0;  // 3: variables of the data set read (0 none)
    std::int32_t per_record = 0;  // 4: values per data record before SEQN of the data set written
    std::int32_t save_form = 1;   // 5: output kind: 1 own, 2 BIN, 3 F, 4 G, 5 blank word or the
                                  //    user's FORMAT, 6 portable file (or a format text)
    std::int32_t input_kind = 0;  // the INPUT paragraph's save-file input: 1 save file, 2 portable file
    // The portable file's cases are read by the FORMAT the file holds (the
    // paragraph gave none): every character of their lines was written by it.
    bool file_format = false;
    // A save the problem asked for that is not finished yet: from the SAVE
    // paragraph until the writer has said how it went (a stop meanwhile
    // settles it, settle_unfinished_save).
    bool pending = false;

    static constexpr int kWords = 5;
    // Word n (1..5); a number outside the record is a program fault and
    // gets a scratch word.
    std::int32_t& word(int n);
    std::int32_t word(int n) const { return const_cast<SFSTAT*>(this)->word(n); }
};

SFSTAT& sfstat();

// The save-file writer's hold on the file of the save a SAVE paragraph
// sets up (PROBLM's save file, its NEW request and SFSTAT's form). With
// saves true: a save that writes its file anew (NEW, a name not made yet,
// every form but the package's own) holds it from the paragraph until the
// new file is in place, so that no other program adds to the old file
// meanwhile only to see it replaced; false when the file cannot be had
// (the listing says why, and nothing is saved). Any other save, and
// saves false (no save, or one the paragraph refused), lets go of a hold
// an earlier problem left. The save-file writer answers it through the
// services record (plinfo.save_hold).
bool hold_save_file(bool saves);

// A save file the SAVE paragraph adds to that is not there yet may be the
// one another program is making under that name (a run's NEW save, still
// writing): the writer waits for that program's hold as for any other (the
// console says so at once) and lets go of it, so that the paragraph then
// finds the file made. free: no other program holds the name; waited: the
// hold was let go; refused: the wait did not get it (the listing says why,
// and nothing is saved). The save-file writer answers it through the
// services record (plinfo.save_maker_wait).
MadeElsewhere wait_for_save_file_maker(const std::string& file);

}  // namespace zolm
