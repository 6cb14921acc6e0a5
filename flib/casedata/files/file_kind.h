// Whether a file holds what a save of a given output kind writes: a save
// replaces or extends only a file of its own kind (or an empty one), never
// a person's file of another kind named by mistake.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/kit/files/bytesource.h"

namespace zolm::cases {

// Output kinds as the SAVE paragraph sets them (SFSTAT word 5): 1 save
// file, 2 binary values, 3 (10F8.3), 4 (5G16.6), 5 the user's FORMAT,
// 6 portable file.
//
// What counts as the kind's own file:
//   1  a first framed record that is the one-word -1 record every save
//      file starts with (one cut short or damaged further on is still
//      the person's save file, which NEW may replace);
//   2  framed records to the end, each a whole number of 4-byte values;
//   3  text lines of at most ten 8-column fields, 4 of at most five
//      16-column fields, each field a number, blank or asterisks;
//   5  any text (a FORMAT of the user's fixes no layout to tell it by);
//   6  a first line that is a portable file's header: kind 1 to 4 and
//      the number of values in the first two 4-column fields, four
//      4-column integers in columns 65 to 80.
// An empty file is of every kind. Reads the source from its start.
bool holds_kind(kit::ByteSource& src, std::int32_t kind);

// The words the listing uses for a file of the kind ("ZOLM FILE",
// "PORT FILE", "FILE WRITTEN WITH FORMAT F", ...).
std::string_view kind_words(std::int32_t kind);

}  // namespace zolm::cases
