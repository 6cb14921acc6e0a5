// The descriptive records of a data set on the file: binary (framed
// records, little-endian words) and portable (80-column text lines).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flib/casedata/sf_core.h"
#include "flib/casedata/sf_output.h"
#include "flib/casedata/sf_text.h"
#include "flib/casedata/sftout_detail.h"
#include "flib/instructions/ingrp.h"
#include "flib/instructions/probch.h"
#include "flib/runtime/flunit.h"

namespace zolm::sf {

namespace {

// Returns the k-th 8-character slice of the saved label. write_portable asks for k from 0 to 4, so
// the slices cover the label's first 40 characters.
std::string_view label_part(std::size_t k) {
    const auto& l = probch().save_label;
    return std::string_view(l.data() + 8 * k, 8);
}

// A name as portable text: zero bytes (the placeholder of a missing
// category name) read as blanks.
std::string text_of(const Name8& n) {
    // The copy lets the replacement leave the caller's name untouched.
    std::string s(n.begin(), n.end());
    std::replace(s.begin(), s.end(), '\0', ' ');
    return s;
}

// Truncates toward zero, and reads a non-finite value as 0. The 1e9 test keeps the cast to int64
// in range. The result is right-justified in 8 columns, and stars fill the field when the digits
// need more than 8 characters. For example, 42.9 gives "      42", and -12345678 (9 characters)
// gives "********".
std::string int8(double v) {
    const double t = std::isfinite(v) ? std::trunc(v) : 0.0;
    std::string s = std::abs(t) < 1e9 ? std::to_string(static_cast<std::int64_t>(t)) : std::string(8, '*');
    if (s.size() > 8) s.assign(8, '*');
    return std::string(8 - s.size(), ' ') + s;
}

// Joins lead, a and b into one write under fmt_ints. Like every write here, its status is passed
// to note_status.
void ints_line(std::int32_t unit, std::initializer_list<std::int32_t> lead, std::span<const std::int32_t> a = {},
               std::span<const std::int32_t> b = {}) {
    std::vector<units::OutItem> items;
    for (const std::int32_t v : lead) items.emplace_back(std::int64_t{v});
    for (const std::int32_t v : a) items.emplace_back(std::int64_t{v});
    for (const std::int32_t v : b) items.emplace_back(std::int64_t{v});
    note_status(write_items(unit, fmt_ints(), items));
}

// Writes per_statement texts per write_items call: 25 texts at 10 per statement give writes of 10,
// 10 and 5. An empty list still writes one statement with no items, so the record is still there.
void names_lines(std::int32_t unit, const std::vector<std::string>& texts, std::size_t per_statement) {
    if (texts.empty()) {
        note_status(write_items(unit, fmt_names(), {}));
        return;
    }
    for (std::size_t s = 0; s < texts.size(); s += per_statement) {
        std::vector<units::OutItem> items;
        for (std::size_t i = s; i < std::min(texts.size(), s + per_statement); ++i)
            items.emplace_back(std::string_view(texts[i]));
        note_status(write_items(unit, fmt_names(), items));
    }
}

// Every record goes through the one sfwork().out buffer. Callers keep a reference r to it, so
// fresh().put_int(...) followed by r.put_... fills a single cleared record.
RecordOut& fresh() {
    RecordOut& r = sfwork().out;
    r.clear();
    return r;
}

}  // namespace

// The records go in a fixed order. The header comes first, then the name record, then the grouping
// pair when grouping is set, and last the three format records for kinds 3 and 4.
void write_binary(std::int32_t unit, const Desc& d) {
    const auto& ch = probch();
    RecordOut& r = fresh();
    r.put_int(d.kind);
    r.put_int(d.n);
    r.put_name(ch.save_code);
    r.put_name(ch.save_content);
    r.put_text(std::string_view(ch.save_label.data(), ch.save_label.size()), 40);
    r.put_int(d.l1);
    r.put_int(d.l2);
    put_record(unit, false);

    // r is still sfwork().out, so the numbers and names follow the kind in the same record.
    fresh().put_int(d.kind);
    for (const std::int32_t v : d.numbers) r.put_int(v);
    for (const Name8& n : d.names) r.put_name(n);
    put_record(unit, true);

    if (d.grouping) {
        fresh().put_int(d.kind);
        // The counts record gives the code-table size and the number of per-variable entries
        // before the tables themselves.
        r.put_int(static_cast<std::int32_t>(d.codes.size()));
        r.put_int(static_cast<std::int32_t>(d.cp.size()));
        put_record(unit, false);
        fresh().put_int(d.kind);
        for (const std::int32_t v : d.cp) r.put_int(v);
        for (const std::int32_t v : d.np) r.put_int(v);
        for (const float v : d.codes) r.put_real(v);
        for (const Name8& n : d.gnames) r.put_name(n);
        put_record(unit, true);
    }
    if (d.kind >= 3) {
        const auto m = static_cast<std::int32_t>(d.formats.size());
        fresh();
        // The record length is 4 times the format count: three formats give 12.
        for (const std::int32_t v : {5, 1, 0, 4 * m}) r.put_int(v);
        put_record(unit, false);
        fresh().put_int(5);
        for (const std::int32_t v : d.formats) r.put_int(v);
        put_record(unit, true);
        fresh();
        // The group of format records is closed by a record of four zeros.
        for (int i = 0; i < 4; ++i) r.put_int(0);
        put_record(unit, false);
    }
}

// Only the first out-of-range integer is kept, checked in the order the portable records are
// written, so the message names the earliest field. For example, 10000 variables exceed 9999 and
// are reported as NUMBER OF VARIABLES.
std::optional<PortOverflow> portable_overflow(const Desc& d, std::int32_t fwords) {
    std::optional<PortOverflow> over;
    auto check = [&](std::string_view what, std::int64_t v) {
        if (!over && (v < kPortIntMin || v > kPortIntMax)) over = PortOverflow{what, v};
    };
    auto check_all = [&](std::string_view what, std::span<const std::int32_t> values) {
        for (const std::int32_t v : values) check(what, v);
    };
    // In the order of the records.
    check("NUMBER OF VARIABLES", d.n);
    check("POSITION OF A LABEL VARIABLE", d.l1);
    check("POSITION OF A LABEL VARIABLE", d.l2);
    check("LENGTH OF THE OUTPUT FORMAT IN WORDS", fwords);
    check_all("NUMBER OF A VARIABLE", d.numbers);
    if (d.grouping) {
        check("NUMBER OF ENTRIES OF THE CATEGORY CODE TABLE", static_cast<std::int64_t>(d.codes.size()));
        check("NUMBER OF VARIABLES WITH CATEGORIES", static_cast<std::int64_t>(d.cp.size()));
        check_all("POSITION IN THE CATEGORY CODE TABLE", d.cp);
        check_all("POSITION IN THE CATEGORY NAME TABLE", d.np);
    }
    if (d.kind >= 3) {
        // Widening before the multiply keeps 4 * size from overflowing int32.
        check("RECORD LENGTH OF THE PRINT FORMATS", 4 * static_cast<std::int64_t>(d.formats.size()));
        check_all("PRINT FORMAT OF A VARIABLE", d.formats);
    }
    return over;
}

// Writes the same content as write_binary but as text lines. The header also carries fwords and
// the constant 4, so portable_overflow must have passed first.
void write_portable(std::int32_t unit, const Desc& d, std::int32_t fwords) {
    const auto& ch = probch();
    const std::string code = text_of(ch.save_code), content = text_of(ch.save_content);
    std::vector<units::OutItem> head{std::int64_t{d.kind}, std::int64_t{d.n}, std::string_view(code),
                                     std::string_view(content)};
    // Five 8-character slices make up the 40-character label.
    for (std::size_t k = 0; k < 5; ++k) head.emplace_back(label_part(k));
    for (const std::int32_t v : {d.l1, d.l2, fwords, 4}) head.emplace_back(std::int64_t{v});
    note_status(write_items(unit, fmt_header(), head));

    ints_line(unit, {d.kind}, d.numbers);
    std::vector<std::string> texts;
    for (const Name8& n : d.names) texts.push_back(text_of(n));
    // The whole name record goes in one statement.
    names_lines(unit, texts, texts.size());

    if (d.grouping) {
        ints_line(unit, {d.kind, static_cast<std::int32_t>(d.codes.size()), static_cast<std::int32_t>(d.cp.size())});
        ints_line(unit, {d.kind}, d.cp, d.np);
        std::vector<units::OutItem> codes;
        for (const float v : d.codes) codes.emplace_back(double{v});
        note_status(write_items(unit, fmt_codes_out(), codes));
        texts.clear();
        for (std::size_t i = 0; i < d.gnames.size(); ++i)
            texts.push_back(d.head[i] ? int8(nams_header_value(d.gnames[i])) : text_of(d.gnames[i]));
        names_lines(unit, texts, 10);
    }
    if (d.kind >= 3) {
        ints_line(unit, {5, 1, 0, 4 * static_cast<std::int32_t>(d.formats.size())});
        ints_line(unit, {5}, d.formats);
        ints_line(unit, {0, 0, 0, 0});
    }
}

void write_format_text(std::int32_t unit, const std::string& text) {
    // Cuts the text into 80-character lines: 170 characters give lines of 80, 80 and 10. An empty
    // text writes nothing.
    for (std::size_t at = 0; at < text.size(); at += 80) note_status(run_units().write_line(unit, text.substr(at, 80)));
}

}  // namespace zolm::sf
