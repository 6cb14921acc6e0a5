// FORMST: the formatted reader's place in the compiled input format kept
// from one case to the next, and the size of the record area that the case
// reader sets for both record readers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zolm::readers {
class FieldsAhead;
}

namespace zolm {

struct FORMST {
    static constexpr int kLevels = 5;
    // Per open group, level 1 the whole format: the word that starts the
    // group, its repeat count and the pass under way (1..repeat).
    std::array<std::int32_t, kLevels> start{};
    std::array<std::int32_t, kLevels> repeat{};
    std::array<std::int32_t, kLevels> pass{};
    std::int32_t level = 0;             // open groups (0: none yet)
    std::int32_t leftover = 0;          // repeats of a field item left for the next case
    std::int32_t position = 1;          // next word of the compiled format (from 1)
    std::int32_t record_words = 0;      // 64-bit words per input record (set by the case reader)
    std::int32_t expected_records = 0;  // records per case the format simulation expected
    // The data lines of a portable file (set by the case reader): a case
    // ends with the record of its last value; a record advance after it
    // takes the next record only when that is empty (an earlier writer
    // left it there).
    bool portable = false;
    // The portable file is read by the FORMAT that wrote its lines (set by
    // the case reader): a record holding a character other than a blank
    // past the last column the walk reached on it before the case's last
    // value is no case.
    bool own_lines = false;
    std::int64_t length = 0;  // characters of the record in hand
    // The last column the walk reached on the record in hand: the end of
    // a field read from it, or a column a tab moved away from.
    std::int64_t reach = 0;
    // With own_lines: the last column other than a blank of the record in
    // hand, 0 once it was held to the format.
    std::int64_t last = 0;
    // The record that refused a case (line 0: none): its place among the
    // case's records, the last column reached on it, its last column.
    struct Overrun {
        std::int64_t line = 0, reach = 0, last = 0;
    } overrun;
    // A number field of the case reached past the end of its record: the
    // line was cut short (a text field's columns past it are blanks).
    bool cut = false;
    // The fields converted ahead of the walk (formrc_ahead.h), when the
    // data unit is read ahead.
    std::shared_ptr<const readers::FieldsAhead> ahead;
    // The results of the record a case was last taken whole from (its
    // extra, valid until the next record is read), set by the walk; the
    // case reader's caller clears it before each case.
    const std::byte* taken_whole = nullptr;
};

// The run's reader state; start_formst() gives it its start values.
FORMST& formst();
void start_formst();

}  // namespace zolm
