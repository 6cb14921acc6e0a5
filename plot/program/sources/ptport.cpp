#include "plot/program/sources/ptport.h"

#include <cstdint>
#include <string>
#include <vector>

#include "flib/casedata/files/dataset.h"
#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/missing.h"
#include "platform/kit/base/trim.h"
#include "platform/units/format.h"
#include "plot/program/sources/ptscratch.h"

namespace zolm {

namespace {

// Which of the first n values of a case the data FORMAT reads as text (an
// A field), followed as the format is run.
std::vector<bool> text_values(const units::Format& f, std::int32_t n) {
    std::vector<bool> text;
    for (const units::FieldPlace& p : units::place_fields(f, static_cast<std::size_t>(std::max(n, 0)), SIZE_MAX))
        text.push_back(p.op == units::FmtOp::Alpha);
    return text;
}

// The package's format compiler, for the words the portable-file reader
// follows. A text the format layer cannot read is refused before the
// compiler sees it, so that it never reports on the screen; a format it
// still refuses is no format.
bool compile_quietly(std::string_view text, std::vector<std::int32_t>& words) {
    units::Format f;
    if (units::compile_format(text, f) != units::IOS_OK || !f.has_data) return false;
    try {
        return sf::compile_data_format(text, words);
    } catch (const StopRun&) {
        return false;
    }
}

}  // namespace

kit::Status read_portable_source(kit::ByteSource& source, std::string_view name) {
    const std::string file(name);
    // The package's portable-file reader, as the hosts read the file: a
    // file cut anywhere inside its description or a case is refused whole,
    // never charted with part of its cases.
    cases::PortableCaseReader reader(source, file, cases::WantedSet{.position = 1}, missing_code_in_use(),
                                     kMaxChartVariables, compile_quietly);
    reader.pass_damaged_cases(true);
    if (!reader.open()) {
        switch (reader.status().kind) {
            case cases::kReadNotSave:
            case cases::kReadNotFound:
            case cases::kReadTooMany:
                return kit::Status::failure(file + " is not a ZOLM port file");
            case cases::kReadEnd:
                return kit::Status::failure(file + " ends inside its description: the file is incomplete");
            case cases::kReadFormat:
                return kit::Status::failure("Bad FORMAT in ZOLM port file");
            default:
                return kit::Status::failure(std::string(kBadHeader));
        }
    }
    const cases::DataSet& d = reader.describe();
    const std::int32_t nvar = d.values;
    if (nvar < 1 || static_cast<std::size_t>(nvar) > d.names.size())
        return kit::Status::failure(file + " is not a ZOLM port file");
    units::Format format;
    if (units::compile_format(d.format, format) != units::IOS_OK)
        return kit::Status::failure("Bad FORMAT in ZOLM port file");

    // Text variables cannot be charted: they are left out of the variable
    // list, and a note names them.
    const std::vector<bool> is_text = text_values(format, nvar);
    std::string left_out;
    std::vector<std::size_t> numeric;
    for (std::int32_t k = 0; k < nvar; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (i < is_text.size() && is_text[i]) {
            left_out += (left_out.empty() ? "" : ", ") + std::string(kit::trim_right(name_view(d.names[i])));
        } else {
            numeric.push_back(i);
        }
    }
    if (numeric.empty())
        return kit::Status::failure(file + " holds only text variables (" + left_out + "): there is nothing to chart");

    ChartScratch out;
    if (kit::Status st = out.begin(static_cast<std::int32_t>(numeric.size())); !st)
        return kit::Status::failure(st.message);
    for (std::size_t i : numeric) out.add_name(std::string_view(d.names[i].data(), d.names[i].size()));
    // The first kMaxPortCases cases are charted, those passed over
    // counted. The reading stops at the first case beyond them: the note
    // says there are more.
    std::vector<float> values(static_cast<std::size_t>(nvar));
    std::vector<float> row(numeric.size());
    float weight = 1;
    bool more = false;
    while (!more) {
        const bool charted = reader.cases() < kMaxPortCases;
        const cases::CaseStatus st = reader.next(values, weight);
        if (st == cases::CaseStatus::end) break;
        if (st == cases::CaseStatus::failed) {
            if (reader.status().kind == cases::kReadEnd)
                return kit::Status::failure(file + " ends inside case " + std::to_string(reader.cases() + 1) +
                                            ": the file is incomplete");
            if (reader.status().kind == cases::kReadLineCut)
                return kit::Status::failure(file + ": a line of case " + std::to_string(reader.cases() + 1) +
                                            " is cut short: the file is damaged");
            break;  // nothing more can be read
        }
        if (st != cases::CaseStatus::read) continue;
        if (!charted) {
            more = true;
            continue;
        }
        for (std::size_t k = 0; k < numeric.size(); ++k) row[k] = values[numeric[k]];
        out.add_case(row);
    }
    reader.close();
    std::vector<std::string> notes;
    if (more) notes.push_back(first_cases_note());
    if (!left_out.empty()) notes.push_back("text variables left out of the charts: " + left_out);
    kit::Status st = finish_source(out);
    if (st && !notes.empty()) {
        st.message = file;
        for (std::size_t k = 0; k < notes.size(); ++k) st.message += (k == 0 ? ": " : "; ") + notes[k];
    }
    return st;
}

void PXPORT(std::string_view name, bool& ok) {
    ok = run_file_source(name, " is not a ZOLM port file",
                         [](kit::ByteSource& src, const std::string& file) { return read_portable_source(src, file); });
}
}  // namespace zolm
