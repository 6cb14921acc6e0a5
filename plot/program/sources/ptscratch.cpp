#include "plot/program/sources/ptscratch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

#include "flib/runtime/base/missing.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptsource.h"

namespace zolm {

namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

// The names the chart scratch files get: what a killed plot program left
// in the temporary directory goes at the next start's sweep, and in the
// configured scratch directory at sweep_chart_scratch.
constexpr kit::StaleKind kVarKind{"VAR&&&", ".TMP"};
constexpr kit::StaleKind kDataKind{"DATA&&", ".TMP"};
const kit::ScratchKind kVarFiles{kVarKind};
const kit::ScratchKind kDataFiles{kDataKind};

// The scratch directory of the configuration, else the temporary directory.
std::string scratch_directory() {
    const std::string p = trimmed(pcstuff().SCRPATH);
    if (p.empty()) return {};
    const auto found = kit::resolve_name(p);
    return found ? *found : kit::dos_to_local(p);
}

void put_le(std::vector<std::byte>& out, float v) {
    const auto u = std::bit_cast<std::uint32_t>(v);
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<std::byte>((u >> s) & 0xFFu));
}

// A file of /PTCHAR/ goes, and leaves the files the end of the program
// removes. Clean-up of the program's own scratch file: one that cannot be
// removed is left in the temporary directory and nothing reads it again.
void delete_named(Name<64>& field) {
    if (!is_blank(field)) {
        const std::string name = trimmed(field);
        (void)kit::delete_file(name);
        kit::keep_at_exit(name);
    }
    field.fill(' ');
}

}  // namespace

kit::Status ChartScratch::create_pair(const std::string& dir) {
    dir_ = dir;
    var_ = kit::ScratchFile();
    data_ = kit::ScratchFile();
    if (kit::Status st = var_.create("VAR&&&", ".TMP", dir); !st) return st;
    if (kit::Status st = data_.create("DATA&&", ".TMP", dir); !st) return st;
    Name<64> probe{};
    if (!put_text(probe, var_.name()) || !put_text(probe, data_.name()))
        return kit::Status::failure("the scratch directory's name is too long: " +
                                    (dir.empty() ? kit::temp_directory() : dir));
    return kit::Status::success();
}

kit::Status ChartScratch::begin(std::int32_t nvar) {
    if (nvar < 1 || nvar > kMaxChartVariables)
        return kit::Status::failure("the number of variables must be 1 to " + std::to_string(kMaxChartVariables));
    nvar_ = nvar;
    ncase_ = 0;
    names_.clear();
    buf_.clear();
    failed_ = false;
    why_.clear();
    // The configured scratch directory, else (one that cannot be written,
    // or whose name does not fit the records) the temporary directory: a
    // program that only reads the data runs in a folder it cannot write.
    kit::Status st = create_pair(scratch_directory());
    if (!st && !dir_.empty()) st = create_pair({});
    return st;
}

void ChartScratch::add_name(std::string_view name) {
    names_.append(name);
    names_.push_back('\n');
}

void ChartScratch::add_case(std::span<const float> values) {
    if (ncase_ == kMaxChartCases) return;
    // A value the package counts as missing (its codes for a value below
    // the minimum among them) is the charts' missing value.
    const float m = missing_code_in_use();
    for (std::int32_t i = 0; i < nvar_; ++i) {
        const float v = static_cast<std::size_t>(i) < values.size() ? values[i] : 0.0f;
        put_le(buf_, is_missing(v, m) ? kChartMissing : v);
    }
    ++ncase_;
    if (buf_.size() >= kFlushBytes) flush_data();
}

void ChartScratch::fail_on(kit::ScratchFile& f) {
    if (failed_) return;
    failed_ = true;
    // The file and the system's reason (a full disk, the file-size limit),
    // as the plot work files say theirs.
    why_ = kit::system_message("Cannot write the chart scratch file", f.name(), f.file().error());
}

bool ChartScratch::flush_data() {
    // Once a write has failed the rest is not tried: the files go anyway.
    if (!failed_ && !buf_.empty() && !data_.file().write(buf_)) fail_on(data_);
    buf_.clear();
    return !failed_;
}

kit::Status ChartScratch::commit() {
    flush_data();
    if (!failed_ && !var_.file().write(names_)) fail_on(var_);
    for (kit::ScratchFile* f : {&var_, &data_})
        if (!f->file().close()) fail_on(*f);
    if (failed_) return kit::Status::failure(why_);
    PTCHAR& c = ptchar();
    delete_named(c.Varfile);
    delete_named(c.Datafile);
    put_text(c.Varfile, var_.name());
    put_text(c.Datafile, data_.name());
    // The files now belong to /PTCHAR/, and stay named for removal on
    // every way out, held while they are (a sweep spares them).
    for (kit::ScratchFile* f : {&var_, &data_}) {
        const std::string name = f->name();
        f->keep();
        *f = kit::ScratchFile();
        kit::hold_until_kept(name);
    }
    ptvars().Nvar = nvar_;
    ptvars().Ncase = ncase_;
    return kit::Status::success();
}

// Files not committed go with their handles.
ChartScratch::~ChartScratch() = default;

int sweep_chart_scratch() {
    const std::string dir = scratch_directory();
    if (dir.empty()) return 0;  // the temporary directory, swept at the start
    // The kit's sweep of a scratch folder, by the kinds declared above.
    return kit::sweep_scratch_folder(dir);
}

void remove_chart_scratch() {
    delete_named(ptchar().Varfile);
    delete_named(ptchar().Datafile);
}

std::vector<float> read_chart_variable(std::int32_t pos) {
    std::vector<float> out;
    const std::int32_t nvar = ptvars().Nvar;
    if (pos < 1 || pos > nvar || is_blank(ptchar().Datafile)) return out;
    kit::File f;
    if (!f.open(trimmed(ptchar().Datafile), kit::Access::read)) return out;
    // Whole cases are read a block at a time and the variable's word taken
    // from each: a read per value would cost a system call per case.
    const std::size_t record = 4 * static_cast<std::size_t>(nvar);
    const std::size_t per_block = std::max<std::size_t>(1, (std::size_t{1} << 16) / record);
    const std::size_t word_at = 4 * static_cast<std::size_t>(pos - 1);
    std::vector<std::byte> block(per_block * record);
    const auto ncase = static_cast<std::size_t>(std::max(ptvars().Ncase, 0));
    for (std::size_t first = 0; first < ncase; first += per_block) {
        const std::size_t want = std::min(per_block, ncase - first) * record;
        const auto got = f.read_at(static_cast<std::uint64_t>(first) * record, std::span(block.data(), want));
        if (!got) break;
        for (std::size_t at = word_at; at + 4 <= *got && at < want; at += record) {
            std::uint32_t u = 0;
            for (int b = 3; b >= 0; --b)
                u = (u << 8) | std::to_integer<std::uint32_t>(block[at + static_cast<std::size_t>(b)]);
            out.push_back(std::bit_cast<float>(u));
        }
        if (*got != want) break;
    }
    return out;
}

bool read_chart_case(std::int32_t k, std::vector<float>& values) {
    const std::int32_t nvar = ptvars().Nvar;
    if (k < 1 || k > ptvars().Ncase || nvar < 1 || is_blank(ptchar().Datafile)) return false;
    kit::File f;
    if (!f.open(trimmed(ptchar().Datafile), kit::Access::read)) return false;
    std::vector<std::byte> rec(4 * static_cast<std::size_t>(nvar));
    const auto got = f.read_at(static_cast<std::uint64_t>(k - 1) * rec.size(), rec);
    if (!got || *got != rec.size()) return false;
    values.resize(static_cast<std::size_t>(nvar));
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t u = 0;
        for (int b = 3; b >= 0; --b) u = (u << 8) | std::to_integer<std::uint32_t>(rec[4 * i + b]);
        values[i] = std::bit_cast<float>(u);
    }
    return true;
}

}  // namespace zolm
