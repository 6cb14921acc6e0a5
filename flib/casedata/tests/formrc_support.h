// A bench for the record readers: data lines fed as the instruction input,
// the words of the case reader's records kept here, the listing captured
// and the error decision read from the problem's highest level.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc.h"
#include "flib/casedata/records/formst.h"
#include "flib/casedata/records/freerc.h"
#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"

namespace zolm::test {

inline const float kM = std::ldexp(1.0f, 108);

// Four characters as the case vector holds them.
inline float text4(std::string_view s) {
    char t[4] = {' ', ' ', ' ', ' '};
    std::memcpy(t, s.data(), std::min<std::size_t>(4, s.size()));
    float v;
    std::memcpy(&v, t, 4);
    return v;
}

class ReaderBench {
public:
    explicit ReaderBench(std::int32_t nvars = 1, std::int32_t reclen = 80) : nv(nvars), reclen(reclen) {
        reset_library();
        auto& h = services().runtime;
        h.write_record = [this](std::int32_t, char cc, std::string_view text) {
            std::string s = std::string(1, cc) + std::string(text);
            s.erase(s.find_last_not_of(' ') + 1);
            listing.push_back(s);
        };
        h.keyboard_line = [this]() -> std::optional<std::string> { return next_line(); };
        services().instructions.read_line = [this](std::int32_t) {
            LineRead r;
            if (auto l = next_line()) {
                r.kind = LineRead::Kind::line;
                r.text = *l;
            }
            return r;
        };
        BLINIT();
        const std::int32_t nw = (reclen + 7) / 8;
        formst().record_words = nw;
        rec.assign(static_cast<std::size_t>(nw) * 8, ' ');
        mark.assign(static_cast<std::size_t>(nw) * 8, ' ');
        x.assign(static_cast<std::size_t>(std::max(nv, 1)) + 2, 7.0f);
        for (std::int32_t i = 1; i <= nv + 2; ++i) names.push_back(name8("V" + std::to_string(i)));
    }
    ~ReaderBench() {
        reset_library();
        BLINIT();
    }
    ReaderBench(const ReaderBench&) = delete;
    ReaderBench& operator=(const ReaderBench&) = delete;

    std::optional<std::string> next_line() {
        if (data.empty()) return std::nullopt;
        std::string l = data.front();
        data.pop_front();
        return l;
    }

    // Compiles the format and lets the simulation set the records per case.
    void format(const std::string& text) {
        forq.clear();
        std::int32_t used = 0;
        FORCMP(text, 4, forq, 6, static_cast<std::int32_t>((text.size() + 3) / 4), used);
        std::vector<std::int32_t> table;
        std::int32_t longest = 0;
        FORSIM(forq, table, 6, longest, std::max(cases_per_pass, 1), nv, records, reclen);
        listing.clear();
    }

    std::int32_t formrc(std::int32_t caseno) {
        std::int32_t stat = -9;
        FORMRC(x, stat, caseno, rec, mark, formst().record_words, names, forq, 4, qinter, nv, unit, label1, label2,
               blank_field, records, cases_per_pass, reclen, column, errors, max_errors, mchar, blank_mode, 8,
               pcunits().instruction_unit(), pcunits().listing_unit(), pcunits().line_size(), pcunits().page_length(),
               pcunits().page_lines(), pending, 4, kM, 0.0f, type_word, detail, timing);
        return stat;
    }

    std::int32_t freerc(std::int32_t caseno) {
        std::int32_t stat = -9;
        FREERC(x, stat, caseno, rec, mark, formst().record_words, nv, unit, label1, label2, kind, records, reclen,
               column, errors, max_errors, mchar, kM, 8, pcunits().instruction_unit(), pcunits().listing_unit(),
               pcunits().line_size(), pending, 4, qinter, static_cast<std::int32_t>(std::max(tind.size(), ints.size())),
               tind, ints, timing, &long_reported);
        return stat;
    }

    std::vector<float> values() const { return std::vector<float>(x.begin(), x.begin() + nv); }

    // Data lines, the case reader's words and the arrays.
    std::deque<std::string> data;
    std::int32_t nv;
    std::int32_t reclen;
    std::int32_t unit = 5;
    std::int32_t pending = 0;
    std::int32_t label1 = 0, label2 = 0;
    std::int32_t blank_field = 2;
    std::int32_t records = 1;
    std::int32_t cases_per_pass = 1;
    std::int32_t column = 0;
    std::int32_t errors = 0;
    std::int32_t max_errors = 10;
    std::int32_t mchar = 39;
    std::int32_t blank_mode = 2;
    std::int32_t kind = kFreeRecords;
    std::int32_t detail = 1;
    std::int32_t timing = 0;
    bool long_reported = false;  // a record longer than reclen was reported
    std::string type_word = "DATA";
    bool qinter = false;
    std::vector<std::int32_t> tind, ints;
    std::vector<std::int32_t> forq;
    std::vector<char> rec, mark;
    std::vector<float> x;
    std::vector<Name8> names;

    std::vector<std::string> listing;  // carriage control, then the text without trailing blanks
    // The error decision's level (the problem's highest level; 0 none).
    static std::int32_t decision() { return ctlerr().highest; }
};

}  // namespace zolm::test
