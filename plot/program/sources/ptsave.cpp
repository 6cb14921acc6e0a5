#include "plot/program/sources/ptsave.h"

#include <cstdint>
#include <string>
#include <vector>

#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/files/savefile_codec.h"
#include "flib/runtime/base/name8.h"
#include "platform/kit/base/trim.h"
#include "platform/units/iostat.h"
#include "plot/program/sources/ptscratch.h"
#include "plot/program/sources/ptsource.h"

namespace zolm {

namespace {

using cases::ByteChannel;
using cases::DataSet;
using cases::DataSetReader;
using cases::ReadFail;

// Grouping tables larger than any save file of the package holds.
constexpr std::int64_t kTableLimit = std::int64_t{1} << 24;

bool is_data_content(const Name8& content) {
    static constexpr char kData[] = "DATA    ";
    return cases::same_text(content, std::span<const char>(kData, 8), 8);
}

// The format description: true when the data follow. A description record
// that is not of kind 0 or 5 means there are no data this source can take.
// The print formats (kind 5: the word 5, then one word per variable) mark
// each text variable with a negative format: text[k] is set for them.
enum class Described { data, none, damaged };
Described read_description(ByteChannel& c, std::vector<std::uint8_t>& rec, std::vector<bool>& text) {
    for (;;) {
        if (c.read_record(rec) != units::IOS_OK) return Described::damaged;
        cases::RecordIn r(rec);
        std::int32_t kind = 0, a = 0, b = 0, len = 0;
        if (!r.get_int(kind) || !r.get_int(a) || !r.get_int(b) || !r.get_int(len)) return Described::damaged;
        if (kind == 0) return Described::data;
        if (kind != 5) return Described::none;
        if (c.read_record(rec) != units::IOS_OK) return Described::damaged;
        cases::RecordIn f(rec);
        std::int32_t word = 0;
        if (!f.get_int(word) || word != 5) continue;
        for (std::size_t k = 0; k < text.size() && f.get_int(word); ++k) text[k] = word < 0;
    }
}

}  // namespace

kit::Status read_save_source(kit::ByteSource& source, std::string_view name) {
    const std::string not_save = std::string(name) + " is not a ZOLM SAVE file";
    // The records are read from large blocks of the file, not a few bytes
    // at a time.
    BlockReader blocks(source);
    ByteChannel c(blocks, true);
    std::vector<std::uint8_t> rec;
    const int st1 = c.read_record(rec);
    std::int32_t first = 0;
    if (st1 == units::IOS_END) return kit::Status::failure({});
    if (st1 != units::IOS_OK || !cases::first_word(rec, first)) return kit::Status::failure(not_save);
    if (first == -2) return kit::Status::failure({});

    // A file cut short is refused whole: charts of part of its cases would
    // pass for the data set.
    const std::string cut_description = std::string(name) + " ends inside its description: the file is incomplete";
    DataSetReader reader(c, true, kMaxChartVariables, kTableLimit);
    DataSet d;
    bool end = false;
    if (!reader.header(d, end)) {
        if (c.cut()) return kit::Status::failure(cut_description);
        if (reader.fail == ReadFail::end) return kit::Status::failure({});
        if (reader.fail != ReadFail::not_save) return kit::Status::failure(not_save);
        if (!is_data_content(d.content)) return kit::Status::failure("CONTENT != DATA");
        return kit::Status::failure("ERROR READING ZOLM SAVE FILE");
    }
    if (end) return kit::Status::failure({});
    if (!is_data_content(d.content)) return kit::Status::failure("CONTENT != DATA");
    if (d.values > kMaxChartVariables) return kit::Status::failure("ERROR READING ZOLM SAVE FILE");
    const std::int32_t nvar = d.values;

    // The name record, then by its layout word what stands before the data.
    if (!reader.name_record(d)) return kit::Status::failure(c.cut() ? cut_description : std::string(kBadHeader));
    const std::int32_t layout = d.described;
    if (layout < 1 || layout > 4) return kit::Status::failure(std::string(kBadHeader));
    bool described = layout == 3;
    if (layout == 2 || layout == 4) {
        std::int32_t second = 0;
        if (!reader.grouping(d, true) || !cases::first_word(reader.last(), second))
            return kit::Status::failure(c.cut() ? cut_description : std::string(kBadHeader));
        described = second == 4;
    }
    std::vector<bool> text(static_cast<std::size_t>(nvar), false);
    if (described) {
        const Described how = read_description(c, rec, text);
        if (how == Described::damaged) return kit::Status::failure(c.cut() ? cut_description : std::string(kBadHeader));
        if (how == Described::none) return kit::Status::failure(std::string(kNoUsableCase));
    }

    // Text variables cannot be charted: they are left out of the variable
    // list, and a note names them.
    std::vector<std::size_t> numeric;
    std::string left_out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (!text[k]) numeric.push_back(k);
        else if (k < d.names.size())
            left_out += (left_out.empty() ? "" : ", ") + std::string(kit::trim_right(name_view(d.names[k])));
    }
    if (numeric.empty())
        return kit::Status::failure(std::string(name) + " holds only text variables (" + left_out +
                                    "): there is nothing to chart");
    ChartScratch out;
    if (kit::Status st = out.begin(static_cast<std::int32_t>(numeric.size())); !st)
        return kit::Status::failure(st.message);
    for (const std::size_t k : numeric)
        if (k < d.names.size()) out.add_name(std::string_view(d.names[k].data(), d.names[k].size()));
    // Data records up to the end record, a record that is not a case or a
    // damaged one; a case is kept when its selection value is above 0, and
    // the first kFirstChartedCases kept are charted. The reading stops at
    // the first kept case beyond them: the note says there are more. A file
    // that ends before the data set's end record was cut: it is refused.
    std::vector<float> values(numeric.size());
    std::int64_t kept = 0;
    bool more = false;
    for (std::int64_t read = 0; !more; ++read) {
        std::int32_t kind = -3;
        float selection = 0;
        const int st = cases::read_case_record(c, rec, nvar, kind, selection);
        if (st != units::IOS_OK && st != units::IOS_END && c.cut())
            return kit::Status::failure(std::string(name) + " ends inside case " + std::to_string(read + 1) +
                                        ": the file is incomplete");
        if (st == units::IOS_END)
            return kit::Status::failure(std::string(name) + " ends after case " + std::to_string(read) +
                                        ", before the end of its data set: the file is incomplete");
        if (st != units::IOS_OK || kind != 0) break;
        if (!(selection > 0)) continue;
        if (++kept > kFirstChartedCases) {
            more = true;
            continue;
        }
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = cases::case_value(rec, numeric[i]);
        out.add_case(values);
    }
    std::vector<std::string> notes;
    if (more) notes.push_back(first_cases_note());
    if (!left_out.empty()) notes.push_back("text variables left out of the charts: " + left_out);
    kit::Status st = finish_source(out);
    if (st && !notes.empty()) {
        st.message = std::string(name);
        for (std::size_t k = 0; k < notes.size(); ++k) st.message += (k == 0 ? ": " : "; ") + notes[k];
    }
    return st;
}

void PXZOLM(std::string_view name, bool& ok) {
    ok = run_file_source(name, " is not a ZOLM SAVE file",
                         [](kit::ByteSource& src, const std::string& file) { return read_save_source(src, file); });
}
}  // namespace zolm
