// The sentence reader's request and result, shared by GETME, GETNAM and
// GETMEI.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/instructions/reader/records.h"

namespace zolm {

struct SentenceRequest {
    Name8 para{}, key{};
    std::int32_t form = 1;       // 0 logical, 1 integer, 2 real, >= 3 text width
    std::int32_t check = 0;      // 1 values of 0 or more, 2 values above 0
    bool truncate = false;       // integers lose their fraction
    std::int32_t limit = 32765;  // values accepted
    bool mixed = false;          // numbers and names may be mixed
    bool exact = false, sub_ok = false, sub_name = false;
    std::int32_t base = -3;        // signed base: where the search starts
    bool scan_only = false;        // the checking pass: no command matches
    std::vector<Name8> sub_names;  // words a subscript may be
    bool range_step = false;       // a name range a TO b also stores its step
                                   // (the BY value, else "1") as a fourth item
    bool no_tab = false;           // a tab among the values is refused
};

struct SentenceResult {
    std::span<std::int32_t> ivals;
    std::span<float> rvals;
    std::span<Name8> tvals;
    std::span<std::uint8_t> numeric{};  // per value, when given: 1 a number, 0 text
    std::span<std::uint8_t> given{};    // per value, when given: 1 the sentence set it (a tab
                                        // passes over values, which keep what they held)
    std::int32_t count = 0;
    std::int32_t subscript = 0;
    bool logical = false;
    bool found = false;
    std::int32_t longest = 0;  // characters of the longest text value as written (the items may hold fewer)
    std::vector<std::string> long_texts{};  // text values longer than 8 characters, as written
    std::int32_t sent_start = 0, sent_last = 0;
    std::int32_t error_at = 0;  // the last character of the token in error
};

SentenceRequest make_request(const Name8& para, const Name8& keyword, std::int32_t kind, std::int32_t maxvals,
                             std::int32_t type);
// Reads one command as GETME does; returns the raw status (8, 14, 15 and 16
// for a deleted paragraph are reported as 1).
std::int32_t read_sentence(const SentenceRequest& rq, SentenceResult& out);
// Reads the values of the command whose word ends at pos in text
// (positions 1..bound), a text other than the stored instructions, as the
// wanted command of a sentence: every error gets its message under the
// command and the paragraph, with no paragraph deleted. pos is left on the
// sentence's last character, or on the last character of the token in
// error.
// Returns the raw status (8, 14, 15 and 16 included).
std::int32_t read_values(std::span<const char> text, std::int32_t bound, std::int32_t& pos, const SentenceRequest& rq,
                         SentenceResult& out);
// GETME on a result the caller lays out (with the per-value marks it wants);
// returns GETME's status.
std::int32_t getme_read(const Name8& para, const Name8& keyword, std::int32_t kind, std::int32_t maxvals,
                        std::int32_t type, SentenceResult& out);
// Writes a text value of width characters as value idx (1-based) of tvals.
void store_item(std::span<Name8> tvals, std::int32_t width, std::int32_t idx, std::string_view text);

}  // namespace zolm
