#include "hosts/datamgr/dmconvert.h"

#include <algorithm>
#include <cstring>

#include "flib/casedata/dataset_reader.h"
#include "flib/casedata/portfile_codec.h"
#include "flib/casedata/savefile_codec.h"
#include "flib/casedata/sf_formread.h"
#include "flib/casedata/sftout_detail.h"
#include "flib/runtime/pcunits.h"
#include "hosts/datamgr/dmstore.h"
#include "platform/kit/bytesource.h"
#include "platform/kit/names.h"
#include "platform/kit/rewrite.h"
#include "platform/units/format.h"

namespace zolm::dm {

namespace {

// The most variables a work file takes: their names share the workspace.
constexpr std::int32_t kMaxVariables = 2000;

std::string kind_refusal(const Command& c) {
    const std::string what = c.kind == FileKind::sas ? "SAS TRANSPORT" : "SPSS PORTABLE";
    return c.verb == Verb::read ? "THIS DATA MANAGER CANNOT READ " + what + " FILES (FORMAT IS " +
                                      (c.kind == FileKind::sas ? "SAS" : "SPSS") + ")."
                                : "THIS DATA MANAGER CANNOT WRITE " + what + " FILES (FORMAT IS " +
                                      (c.kind == FileKind::sas ? "SAS" : "SPSS") + ").";
}

std::int32_t as_word(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
float as_real(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Reads the data set into a new work file: row = weight, then the values.
std::string read_into_store(const Command& c, cases::DataSet& set, Conversion& out) {
    const auto path = kit::resolve_name(c.file);
    std::unique_ptr<kit::FdSource> src = path ? kit::open_read_source(*path) : nullptr;
    if (!src) return "INPUT FILE " + c.file + " CANNOT BE OPENED: IT MAY NOT EXIST.";
    cases::WantedSet wanted;
    std::copy_n(c.code.begin(), 8, wanted.code.begin());
    const float missing = pcmiss().word[0];
    cases::DataSetCaseReader reader(*src, c.kind == FileKind::save, c.file, wanted, missing, kMaxVariables,
                                    sf::compile_data_format);
    if (!reader.open()) return "INPUT FILE " + c.file + ": " + reader.status().message;
    set = reader.describe();
    const auto nv = static_cast<std::int32_t>(set.variables());
    std::vector<std::string> names;
    for (const Name8& n : set.names) names.emplace_back(name_view(n));
    RecordType type{"DATA", {names.begin(), names.end()}};
    type.label1 = set.label1;
    type.label2 = set.label2;
    const auto code_end = c.code.find_last_not_of(' ');
    const std::int32_t f =
        add_work_file(code_end == std::string::npos ? "DATA" : c.code.substr(0, code_end + 1), {type}, 0);
    out.file = f;
    set_value(f, 0, 5, nv + 1);
    std::int32_t where = 0, extra = 0, rows = 0, status = 0;
    ADSPAC(f, where, extra, rows, status);
    if (status != 0) return "NOT ENOUGH MEMORY FOR THE CASES OF " + c.file + ".";
    std::vector<float> x(static_cast<std::size_t>(std::max(nv, set.values)), missing);
    std::vector<std::int32_t> row(static_cast<std::size_t>(nv) + 1);
    std::int32_t r = 0;
    for (;;) {
        std::fill(x.begin(), x.end(), missing);
        float w = 1;
        const cases::CaseStatus st = reader.next(x, w);
        if (st == cases::CaseStatus::end || st == cases::CaseStatus::ended) break;
        if (st == cases::CaseStatus::failed) return "INPUT FILE " + c.file + ": " + reader.status().message;
        row[0] = as_word(w);
        for (std::int32_t i = 0; i < nv; ++i)
            row[static_cast<std::size_t>(i) + 1] = as_word(x[static_cast<std::size_t>(i)]);
        PUTROW(where, nv + 1, r, rows, row, status);
        if (status != 0) return "TOO MANY CASES IN " + c.file + " FOR THE WORK FILE.";
    }
    std::int32_t end = -1;
    PUTROW(where, nv + 1, end, rows, row, status);
    reader.close();
    set_value(f, 0, 3, r);
    out.cases = r;
    return "";
}

// Writes the work file's rows as the data set to the SAVE file.
std::string write_from_store(const Command& c, cases::DataSet set, const Conversion& in) {
    const auto nv = static_cast<std::int32_t>(set.variables());
    const std::string code = c.code + std::string(8 - std::min<std::size_t>(8, c.code.size()), ' ');
    std::copy_n(code.begin(), 8, set.code.begin());
    const float missing = pcmiss().word[0];
    kit::MemorySource bytes;
    cases::ByteChannel channel(bytes, c.kind == FileKind::save);
    int st = 0;
    units::Format fmt;
    cases::TextWriter text;
    cases::SaveFileWriter w;
    const bool save = c.kind == FileKind::save;
    if (save) {
        // A new save file: its first records, then the data set in front
        // of its end-of-file record.
        st = w.start(channel);
        std::vector<std::uint8_t> buf;
        if (st == 0) st = channel.read_record(buf);
        if (st == 0 && !cases::find_append_point(channel, buf, set.code, set.content, set.label).found) st = 1;
        if (st == 0) st = w.description(channel, set);
    } else {
        if (set.format.empty()) {
            std::vector<std::int32_t> vars(static_cast<std::size_t>(nv));
            for (std::int32_t i = 0; i < nv; ++i) vars[static_cast<std::size_t>(i)] = i + 1;
            set.format = sf::default_format(vars);
        }
        if (units::compile_format(set.format, fmt) != 0) return "THE DATA FORMAT OF THE DATA SET CANNOT BE USED.";
        set.format_words = static_cast<std::int32_t>((set.format.size() + 3) / 4);
        set.chars_per_word = 4;
        if (const auto over = cases::portable_overflow(set))
            return "THE PORTABLE FILE CANNOT HOLD " + std::string(over->what) + ".";
        st = cases::write_portable_description(channel, set);
        if (st == 0) st = cases::write_format_text(channel, set.format);
    }
    // The cases, row by row from the work file: the weight, then the values.
    const std::int32_t where = IVALU(in.file, 0, 4);
    std::vector<std::int32_t> row(static_cast<std::size_t>(nv) + 1);
    std::vector<float> values(static_cast<std::size_t>(nv));
    std::int32_t r = 0, status = 0;
    while (st == 0) {
        GETROW(where, nv + 1, r, in.cases, row, status);
        if (status == 1) break;
        if (status != 0) return "THE WORK FILE'S ROWS CANNOT BE READ.";
        for (std::int32_t i = 0; i < nv; ++i)
            values[static_cast<std::size_t>(i)] = as_real(row[static_cast<std::size_t>(i) + 1]);
        st = save ? w.case_record(channel, as_real(row[0]), values) : text.write_values(channel, fmt, values, missing);
    }
    if (st == 0 && save) st = w.end(channel, nv + 1);
    if (st != 0) return "OUTPUT FILE " + c.file + " CANNOT BE WRITTEN.";
    kit::SafeRewrite rw;
    if (kit::Status s = rw.begin(c.file); !s) return "OUTPUT FILE " + c.file + ": " + s.message;
    const auto& b = bytes.bytes();
    if (!rw.file().write(std::as_bytes(std::span(b.data(), b.size())))) {
        rw.abandon();
        return "OUTPUT FILE " + c.file + " CANNOT BE WRITTEN: " + rw.file().error_text();
    }
    if (kit::Status s = rw.commit(); !s) return "OUTPUT FILE " + c.file + ": " + s.message;
    return "";
}

}  // namespace

Conversion convert(const std::vector<Command>& commands) {
    Conversion out;
    const auto find = [&](Verb v) {
        return std::find_if(commands.begin(), commands.end(), [v](const Command& c) { return c.verb == v; });
    };
    const auto read = find(Verb::read);
    const auto save = find(Verb::save);
    if (read == commands.end() || save == commands.end()) {
        out.message = "THE COMMANDS NEED A READ AND A SAVE SENTENCE.";
        return out;
    }
    for (const auto& c : {*read, *save}) {
        if (c.kind == FileKind::sas || c.kind == FileKind::spss) {
            out.message = kind_refusal(c);
            return out;
        }
    }
    cases::DataSet set;
    out.message = read_into_store(*read, set, out);
    if (out.message.empty()) out.message = write_from_store(*save, set, out);
    return out;
}

}  // namespace zolm::dm
