// Internal helpers of the workspace routines: table entries, word
// arithmetic and the message field editors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "flib/runtime/base/memory.h"

namespace zolm::detail {

enum class TableKind { Library, Program, Row };

// One array's table entry; for a row of the secondary directory the fields
// are words of the workspace and stay valid only until words move.
struct Entry {
    std::int32_t* loc;
    std::int32_t* size;
    std::int32_t* type;
    Tag tag;
};

// Words per element of type 1..4 (0 for another code).
std::int32_t type_words(std::int32_t type);
// The alignment unit in words.
std::int32_t align_words();
// First data word of an array of a type at a location.
inline std::int64_t data_start(std::int64_t loc, std::int32_t type) { return (loc - 1) * type_words(type) + 1; }
std::int32_t program_count();
Entry library_entry(std::int32_t j);  // 1..NLIB
Entry program_entry(std::int32_t j);  // 1..program_count()
std::optional<Entry> row_entry(std::int64_t r);
std::optional<Entry> find_entry(TableKind kind, std::int64_t index);

// Integer right-justified in w columns (asterisks when it does not fit).
std::string I(std::int32_t v, std::int32_t w);
std::string I64(std::int64_t v, std::int32_t w);
// Fixed-point number in w columns with d decimals.
std::string F(double v, std::int32_t w, std::int32_t d);
// A tag as printable text (control bytes shown as dots).
std::string tag_text(const Tag& t);

}  // namespace zolm::detail
