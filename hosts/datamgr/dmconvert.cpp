#include "hosts/datamgr/dmconvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "convert/portwrite/sas_source.h"
#include "convert/portwrite/spss_source.h"
#include "flib/casedata/portfile_codec.h"
#include "flib/casedata/sf_core.h"
#include "flib/casedata/sf_formread.h"
#include "flib/casedata/sf_input.h"
#include "flib/casedata/sfread.h"
#include "flib/casedata/sfwrite.h"
#include "flib/instructions/probch.h"
#include "flib/instructions/sfstat.h"
#include "flib/runtime/flunit.h"
#include "flib/runtime/messages.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/problm.h"
#include "flib/runtime/wsarrays.h"
#include "hosts/datamgr/dmstore.h"
#include "platform/kit/bytesource.h"
#include "platform/kit/names.h"
#include "platform/kit/scratch.h"
#include "platform/units/iostat.h"

namespace zolm::dm {

namespace {

// The unit table's entry of the input file.
constexpr std::int32_t kInputKind = 4;

std::string write_refusal(const Command& c) {
    return c.kind == FileKind::sas ? "THIS DATA MANAGER CANNOT WRITE SAS TRANSPORT FILES (FORMAT IS SAS)."
                                   : "THIS DATA MANAGER CANNOT WRITE SPSS PORTABLE FILES (FORMAT IS SPSS).";
}

// An SPSS portable file or a SAS transport file written by the converter's
// writer as a portable file of the package under the scratch name temp.
std::string foreign_to_portable(const Command& c, const std::string& temp) {
    const auto path = kit::resolve_name(c.file);
    std::unique_ptr<kit::FdSource> src = path ? kit::open_read_source(*path) : nullptr;
    if (!src) return "INPUT FILE " + c.file + " CANNOT BE OPENED: IT MAY NOT EXIST.";
    std::unique_ptr<convert::PortSource> source;
    if (c.kind == FileKind::sas) {
        source = std::make_unique<convert::SasSource>(*src);
    } else {
        source = std::make_unique<convert::SpssSource>(*src);
    }
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    std::string message;
    if (convert::WritePortFile(*source, temp, "DATA", message, localtime_r(&t, &now)) != 1)
        return "INPUT FILE " + c.file + ": " + message;
    return "";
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

// The input unit of the READ file: a save file or a portable file, opened
// as the INPUT paragraph opens one (unit table entry 4).
std::string open_input(const Command& c) {
    bool exists = false;
    FLQXST(c.file, exists);
    std::string name = c.file;
    std::int32_t unit = -1;
    if (!exists || !FLOPEN(name, kInputKind, c.kind == FileKind::save ? 1 : 2, unit))
        return "INPUT FILE " + c.file + " CANNOT BE OPENED: IT MAY NOT EXIST.";
    auto& pr = problm();
    pr.input_unit = unit;
    pr.input_kind = c.kind == FileKind::save ? 1 : 7;
    sfstat().input_kind = c.kind == FileKind::save ? 1 : 2;
    auto& ch = probch();
    ch.input_code = name8("");
    std::copy_n(c.code.begin(), std::min<std::size_t>(8, c.code.size()), ch.input_code.begin());
    ch.input_content = name8("");
    ch.input_label.fill(' ');
    return "";
}

// Reads the data set into a new work file (row = weight, then the values
// in the file's order): SFOPEN finds it and reads its description, then
// SFDINP reads its cases from a save file, the file's own data FORMAT from
// a portable file.
std::string read_into_store(const Command& c, Conversion& out) {
    if (std::string m = open_input(c); !m.empty()) return m;
    const bool found = open_input_data_set(false) != 0;
    report_input_data_set();
    if (!found) return "NO DATA SET OF " + c.file + " HAS THE CODE " + c.code + ".";
    const std::vector<Name8> file_names = ws::blanked_names(ws::TEMP);
    const bool save = c.kind == FileKind::save;
    const std::int32_t nv = sfstat().read_nvars;
    if (nv <= 0 || static_cast<std::size_t>(nv) > file_names.size())
        return "INPUT FILE " + c.file + ": THE DATA SET HOLDS NO VARIABLES.";
    std::vector<std::int32_t> words;
    if (!save && !sf::compile_data_format(ws::text(ws::FORM), words))
        return "INPUT FILE " + c.file + ": THE DATA FORMAT OF THE FILE IS NOT A FORMAT.";
    const float missing = pcmiss().word[0];
    sf::UnitChannel channel(problm().input_unit);
    cases::FormatReader format(words, channel, missing);

    RecordType type{"DATA", {}};
    for (std::int32_t i = 0; i < nv; ++i)
        type.variables.emplace_back(name_view(file_names[static_cast<std::size_t>(i)]));
    type.label1 = problm().label[0];
    type.label2 = problm().label[1];
    const auto code_end = c.code.find_last_not_of(' ');
    const std::int32_t f =
        add_work_file(code_end == std::string::npos ? "DATA" : c.code.substr(0, code_end + 1), {type}, 0);
    out.file = f;
    set_value(f, 0, 5, nv + 1);
    std::int32_t where = 0, extra = 0, rows = 0, status = 0;
    ADSPAC(f, where, extra, rows, status);
    if (status != 0) return "NOT ENOUGH MEMORY FOR THE CASES OF " + c.file + ".";
    // The values stay in the file's order: each goes to its own place.
    std::vector<std::int32_t> order(static_cast<std::size_t>(nv));
    for (std::int32_t i = 0; i < nv; ++i) order[static_cast<std::size_t>(i)] = i + 1;
    std::vector<float> x(static_cast<std::size_t>(nv), missing);
    std::vector<std::int32_t> row(static_cast<std::size_t>(nv) + 1);
    std::int32_t r = 0;
    for (;;) {
        std::fill(x.begin(), x.end(), missing);
        float w = 1;
        if (save) {
            std::int32_t kind = 0;
            SFDINP(w, x, x, order, kind, nv);
            if (kind == -1) break;
            if (kind != 0) return "INPUT FILE " + c.file + ": A CASE CANNOT BE READ.";
        } else {
            std::vector<float> values;
            const int st = format.read(nv, values);
            if (st == units::IOS_END && values.empty()) break;
            if (st != units::IOS_OK)
                return "INPUT FILE " + c.file + ": CASE " + std::to_string(r + 1) +
                       " CANNOT BE READ BY THE FILE'S DATA FORMAT.";
            std::copy_n(values.begin(), std::min(values.size(), x.size()), x.begin());
        }
        row[0] = as_word(w);
        for (std::int32_t i = 0; i < nv; ++i)
            row[static_cast<std::size_t>(i) + 1] = as_word(x[static_cast<std::size_t>(i)]);
        PUTROW(where, nv + 1, r, rows, row, status);
        if (status != 0) return "TOO MANY CASES IN " + c.file + " FOR THE WORK FILE.";
    }
    std::int32_t end = -1;
    PUTROW(where, nv + 1, end, rows, row, status);
    std::int32_t unit = problm().input_unit;
    FLCLOS(unit);
    set_value(f, 0, 3, r);
    out.cases = r;
    out.names.assign(file_names.begin(), file_names.begin() + nv);
    return "";
}

// Writes the work file's rows as a new data set to the SAVE file through
// SFTOUT, SFDOUT and SFREPO: the file is written beside the old one and
// renamed over it when complete.
std::string write_from_store(const Command& c, const Conversion& in) {
    const auto nv = static_cast<std::int32_t>(in.names.size());
    auto& pr = problm();
    auto& sf = sfstat();
    auto& ch = probch();
    pr.save_new = true;
    pr.save_file = c.file;
    pr.save_unit = -1;
    pr.nkept = pr.append_len = pr.nappend = pr.nderived = 0;
    sf.save_form = c.kind == FileKind::save ? 1 : 6;
    ch.save_code = name8(c.code);
    ch.save_content = name8("DATA");
    ch.save_label.fill(' ');
    const std::int32_t errors = ctlerr().highest;
    std::vector<Name8> names2 = in.names;
    std::int32_t ierr = 0;
    SFTOUT(nv, pr.label[0], pr.label[1], {}, in.names, names2, ierr);
    if (ierr != 0) return "OUTPUT FILE " + c.file + " CANNOT BE WRITTEN.";
    // The cases, row by row from the work file: the weight, then the values.
    const std::int32_t where = IVALU(in.file, 0, 4);
    std::vector<std::int32_t> row(static_cast<std::size_t>(nv) + 1);
    std::vector<float> values(static_cast<std::size_t>(nv));
    std::int32_t r = 0, status = 0;
    for (;;) {
        GETROW(where, nv + 1, r, in.cases, row, status);
        if (status == 1) break;
        if (status != 0) {
            SFREPO();
            return "THE WORK FILE'S ROWS CANNOT BE READ.";
        }
        for (std::int32_t i = 0; i < nv; ++i)
            values[static_cast<std::size_t>(i)] = as_real(row[static_cast<std::size_t>(i) + 1]);
        SFDOUT(as_real(row[0]), values, sf.per_record);
    }
    SFREPO();
    if (ctlerr().highest > errors || pr.save_new) return "OUTPUT FILE " + c.file + " CANNOT BE WRITTEN.";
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
    if (save->kind == FileKind::sas || save->kind == FileKind::spss) {
        out.message = write_refusal(*save);
        return out;
    }
    if (read->kind == FileKind::sas || read->kind == FileKind::spss) {
        // The outside file becomes a portable file of the package first,
        // which is then read as any other.
        std::string temp;
        if (kit::Status s = kit::make_scratch_name("zolmdm", ".por", temp); !s) {
            out.message = "NO SCRATCH FILE FOR " + read->file + ": " + s.message;
            return out;
        }
        out.message = foreign_to_portable(*read, temp);
        if (out.message.empty()) {
            Command port = *read;
            port.file = temp;
            port.kind = FileKind::portable;
            port.code = std::string(8, ' ');
            out.message = read_into_store(port, out);
        }
        std::remove(temp.c_str());
    } else {
        out.message = read_into_store(*read, out);
    }
    if (out.message.empty()) out.message = write_from_store(*save, out);
    return out;
}

}  // namespace zolm::dm
