// Inside FORMRC: the call's arguments in one place, and the data-error
// table with the marked copy of each record that had bad fields.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/casedata/records/formrc_field.h"
#include "flib/instructions/reader/records.h"

namespace zolm::readers {

struct FormrcArgs {
    std::span<float> x;
    std::int32_t& stat;
    std::int32_t caseno;
    std::span<char> rec;
    std::span<char> mark;
    std::int32_t nw;
    std::span<const Name8> vnam;
    std::span<const std::int32_t> forq;
    bool qinter;
    std::int32_t nv;
    std::int32_t& unit;
    std::int32_t label1;
    std::int32_t label2;
    std::int32_t& records;
    std::int32_t cases_per_pass;
    std::int32_t reclen;
    std::int32_t& column;
    std::int32_t& errors;
    std::int32_t max_errors;
    std::int32_t instruction_unit;
    std::int32_t listing_unit;
    std::int32_t line_size;
    std::int32_t page_length;
    std::int32_t& page_lines;
    std::int32_t& pending;
    std::string_view type_word;
    std::int32_t detail;
    std::int32_t timing;
    bool fits;  // the record fits a listing line: it is copied with its marks
    FieldRules rules;
};

class Table {
public:
    explicit Table(FormrcArgs& a) : a_(a) {}
    // A bad field of variable i: its text, the bad character's place in it
    // and the character shown.
    void bad_field(std::int32_t i, std::string_view field, std::int32_t offset, char ch);
    // The current record is done: when it had bad fields the case gets
    // status 4 and the record is listed with its marks.
    void record_done();

private:
    void head(std::int32_t i);
    FormrcArgs& a_;
    bool bad_record_ = false;
    bool head_written_ = false;
};

}  // namespace zolm::readers
