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

// The data lines; a line that the end of the file cuts short is refused
// (its last field may have lost digits).
class WholeLines : public units::RecordSource {
public:
    explicit WholeLines(cases::RecordChannel& c) : c_(c) {}
    int next(std::string_view& record) override {
        const int st = c_.read_line(line_);
        record = line_;
        return st == units::IOS_OK && c_.cut() ? cases::kLineCut : st;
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

    ChartScratch out;
    if (kit::Status st = out.begin(nvar); !st) return kit::Status::failure(st.message);
    for (const Name8& n : names) out.add_name(std::string_view(n.data(), n.size()));
    // Each case is one read through the FORMAT; a field of asterisks is
    // missing. At most kMaxPortCases reads are made, faulty ones counted.
    // The file ends after a whole case: one that ends inside a case, or
    // inside a line, was cut short and is refused.
    WholeLines data(c);
    std::vector<float> values(static_cast<std::size_t>(nvar));
    std::vector<units::InItem> items;
    for (float& v : values) items.emplace_back(&v);
    for (std::int32_t j = 0; j < kMaxPortCases; ++j) {
        const std::int64_t before = c.where();
        const int st = units::format_read_stars(format, items, data, kChartMissing);
        if ((st == units::IOS_END && c.where() > before) || (st == cases::kLineCut && c.cut()))
            return kit::Status::failure(std::string(name) + " ends inside case " + std::to_string(j + 1) +
                                        ": the file is incomplete");
        if (st == units::IOS_END) break;
        if (st == units::IOS_OK) {
            out.add_case(values);
        } else if (c.where() <= before) {
            break;  // nothing more can be read
        }
    }
    return finish_source(out);
}

void PXPORT(std::string_view name, bool& ok) {
    ok = run_file_source(name, " is not a ZOLM port file",
                         [](kit::ByteSource& src, const std::string& file) { return read_portable_source(src, file); });
}
}  // namespace zolm
