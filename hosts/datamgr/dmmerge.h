// A SAVE into a save file that already holds data sets: the new file gets
// every data set of the old one except those with the CODE and CONTENT of
// the data set being saved, and then that data set.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "flib/runtime/base/name8.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::dm {

// The byte ranges of a save file's records that a SAVE of the data set of
// the given CODE and CONTENT keeps: the file's first record, every other
// data set whole, and its end-of-file record (ended) when it has one.
struct KeptRecords {
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    bool ended = false;
    bool dropped = false;  // a data set of that CODE and CONTENT is left out
};
// "" when the file reads as a save file, else the message (shown names it).
std::string plan_other_data_sets(kit::ByteSource& src, const Name8& code, const Name8& content, KeptRecords& kept,
                                 const std::string& shown);

// Writes target anew (a new file renamed over it): the records of the
// save file old_path without the data sets of the given CODE and CONTENT,
// then the data set of the new save file fresh_path, then the end-of-file
// record. A file of more than one name (hard links) keeps them all: a data
// set that only adds to it is written into the file itself, over its
// end-of-file record, as a run's SAVE adds one, and taken back when it
// cannot be written whole; one that would replace a data set in it is
// refused. "" when written, else the message (target is left as it was).
std::string merge_save_file(const std::string& old_path, const std::string& fresh_path, const std::string& target,
                            const Name8& code, const Name8& content);

}  // namespace zolm::dm
