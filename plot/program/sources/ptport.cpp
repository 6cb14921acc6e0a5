#include "plot/program/sources/ptport.h"

#include <cstdint>
#include <string>
#include <vector>

#include "flib/casedata/files/dataset.h"
#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/record_channel.h"
#include "platform/units/format.h"
#include "platform/units/format_stars.h"
#include "platform/units/iostat.h"
#include "plot/program/sources/ptscratch.h"

namespace zolm {

namespace {

using cases::PortLines;

kit::Status bad_header() { return kit::Status::failure(std::string(kBadHeader)); }

// The grouping records (skipped); false when they are damaged. described:
// a format description follows.
bool skip_grouping(PortLines& lines, bool& described) {
    std::vector<std::int32_t> ints;
    if (lines.ints(3, ints) || (ints[0] != 2 && ints[0] != 4)) return false;
    const std::int32_t p = ints[1], q = ints[2];
    if (p < 0 || q < 0) return false;
    if (lines.ints(1 + 2 * static_cast<std::int64_t>(q), ints) || (ints[0] != 2 && ints[0] != 4)) return false;
    described = ints[0] == 4;
    std::vector<float> reals;
    std::vector<Name8> names;
    return lines.reals(p, reals) == units::IOS_OK && lines.names(p, names) == units::IOS_OK;
}

// The format description records (kind, a, b, c), skipped up to kind 0:
// kind 5 is followed by a record of 1 + c/4 integers, any other kind by a
// such records.
bool skip_description(PortLines& lines) {
    std::vector<std::int32_t> ints;
    for (;;) {
        if (lines.ints(4, ints)) return false;
        const std::int32_t kind = ints[0], a = ints[1], c = ints[3];
        if (kind == 0) return true;
        if (c < 0 || a < 0) return false;
        const std::int32_t groups = kind == 5 ? 1 : a;
        for (std::int32_t g = 0; g < groups; ++g)
            if (lines.ints(1 + c / 4, ints)) return false;
    }
}

// Which of the first n values of a case the data FORMAT reads as text (an
// A field), followed as the format is run.
std::vector<bool> text_values(const units::Format& f, std::int32_t n) {
    std::vector<bool> text;
    for (const units::FieldPlace& p : units::place_fields(f, static_cast<std::size_t>(std::max(n, 0)), SIZE_MAX))
        text.push_back(p.op == units::FmtOp::Alpha);
    return text;
}

// The data lines. The last line of the file is taken without its line end,
// as every reader of the package takes it.
class DataLines : public units::RecordSource {
public:
    explicit DataLines(cases::RecordChannel& c) : c_(c) {}
    int next(std::string_view& record) override {
        const int st = c_.read_line(line_);
        record = line_;
        return st;
    }

private:
    cases::RecordChannel& c_;
    std::string line_;
};

}  // namespace

kit::Status read_portable_source(kit::ByteSource& source, std::string_view name) {
    const std::string not_port = std::string(name) + " is not a ZOLM port file";
    cases::ByteChannel c(source, false);
    PortLines lines(c);
    cases::DataSet d;
    // A file cut short is refused whole: charts of part of its cases would
    // pass for the data set.
    const std::string cut_description = std::string(name) + " ends inside its description: the file is incomplete";
    if (lines.header(d) != units::IOS_OK) return kit::Status::failure(not_port);
    if (d.values < 1 || d.values > kMaxChartVariables) return kit::Status::failure(not_port);
    const std::int32_t nvar = d.values;

    std::vector<std::int32_t> ints;
    std::vector<Name8> names;
    const auto header_fault = [&] { return c.cut() ? kit::Status::failure(cut_description) : bad_header(); };
    if (lines.ints(1 + static_cast<std::int64_t>(nvar), ints) || lines.names(nvar, names)) return header_fault();
    const std::int32_t layout = ints[0];
    if (layout < 1 || layout > 4) return bad_header();
    bool described = layout == 3;
    if ((layout == 2 || layout == 4) && !skip_grouping(lines, described)) return header_fault();
    if (described && !skip_description(lines)) return header_fault();

    // The data FORMAT: words of c characters (0 counts as 4), whole words a line.
    const std::int32_t cpw = d.chars_per_word == 0 ? 4 : d.chars_per_word;
    if (cpw < 1 || cpw > 12 || d.format_words < 1 || static_cast<std::int64_t>(d.format_words) * cpw > kMaxPortFormat)
        return bad_header();
    std::string text;
    if (lines.words(d.format_words, cpw, text)) return header_fault();
    units::Format format;
    if (units::compile_format(text, format) != units::IOS_OK || !format.has_data)
        return kit::Status::failure("Bad FORMAT in ZOLM port file");

    // Text variables cannot be charted: they are left out of the variable
    // list, and a note names them.
    const std::vector<bool> is_text = text_values(format, nvar);
    std::string left_out;
    std::int32_t charted = 0;
    for (std::int32_t k = 0; k < nvar; ++k) {
        if (k < static_cast<std::int32_t>(is_text.size()) && is_text[static_cast<std::size_t>(k)]) {
            left_out += (left_out.empty() ? "" : ", ") + trim_name(name_view(names[static_cast<std::size_t>(k)]));
        } else {
            ++charted;
        }
    }
    if (charted == 0)
        return kit::Status::failure(std::string(name) + " holds only text variables (" + left_out +
                                    "): there is nothing to chart");

    ChartScratch out;
    if (kit::Status st = out.begin(charted); !st) return kit::Status::failure(st.message);
    std::vector<float> values(static_cast<std::size_t>(nvar));
    std::vector<std::string> texts(static_cast<std::size_t>(nvar));
    std::vector<units::InItem> items;
    std::vector<std::size_t> numeric;
    for (std::int32_t k = 0; k < nvar; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (i < is_text.size() && is_text[i]) {
            items.emplace_back(&texts[i]);
        } else {
            items.emplace_back(&values[i]);
            numeric.push_back(i);
            out.add_name(std::string_view(names[i].data(), names[i].size()));
        }
    }
    // Each case is one read through the FORMAT; a field of asterisks is
    // missing. At most kMaxPortCases reads are made, faulty ones counted.
    // The file ends after a whole case: one that ends inside a case was cut
    // short and is refused.
    DataLines data(c);
    std::vector<float> row(numeric.size());
    for (std::int32_t j = 0; j < kMaxPortCases; ++j) {
        const std::int64_t before = c.where();
        const int st = units::format_read_stars(format, items, data, kChartMissing);
        if (st == units::IOS_END && c.where() > before)
            return kit::Status::failure(std::string(name) + " ends inside case " + std::to_string(j + 1) +
                                        ": the file is incomplete");
        if (st == units::IOS_END) break;
        if (st == units::IOS_OK) {
            for (std::size_t k = 0; k < numeric.size(); ++k) row[k] = values[numeric[k]];
            out.add_case(row);
        } else if (c.where() <= before) {
            break;  // nothing more can be read
        }
    }
    if (!left_out.empty()) {
        kit::Status st = finish_source(out);
        if (st) st.message = std::string(name) + ": text variables left out of the charts: " + left_out;
        return st;
    }
    return finish_source(out);
}

void PXPORT(std::string_view name, bool& ok) {
    ok = run_file_source(name, " is not a ZOLM port file",
                         [](kit::ByteSource& src, const std::string& file) { return read_portable_source(src, file); });
}
}  // namespace zolm
