// The formatted record reader with its data file read ahead on a thread
// (the fields of the first record converted there) against the same reader
// reading the file the ordinary way: the first line is the FORMAT text, the
// lines after it the data file; two leading bytes choose the variables, the
// threads that read ahead and the reader's options. Every case's status and values, the listing and the
// reader's place must be the same both ways. The free reader reads the same
// data file with its plain lines scanned ahead and the ordinary way, in
// the kinds of one record per case, and must agree with itself too.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc.h"
#include "flib/casedata/records/formrc_ahead.h"
#include "flib/casedata/records/formst.h"
#include "flib/casedata/records/freerc.h"
#include "flib/casedata/records/freerc_ahead.h"
#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "fuzz_folder.h"
#include "instruction_fuzz_support.h"
#include "platform/units/units.h"

namespace {

using namespace zolm;

struct Options {
    std::int32_t nv, cases_per_pass, blank_mode, blank_field, reclen, mchar;
};

struct Seen {
    bool ahead = false;  // the file was read ahead
    std::vector<std::int32_t> status;
    std::vector<std::uint32_t> values;  // the bits of every case's values
    std::string listing;
    std::int32_t column = 0, errors = 0;
};

// A run of its own whose listing lines go to seen.
void start_run(Seen& seen) {
    reset_library();
    services().runtime.write_record = [&seen](std::int32_t, char cc, std::string_view text) {
        seen.listing += cc;
        seen.listing.append(text);
        seen.listing += '\n';
    };
    BLINIT();
}

// A case's status and the bits of its values.
void note_case(Seen& seen, std::int32_t stat, const std::vector<float>& x) {
    seen.status.push_back(stat);
    for (const float v : x) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        seen.values.push_back(bits);
    }
}

// Reads the cases of file by format; ahead: with the reading ahead, which
// every file of at least one byte gets.
Seen read_cases(const std::string& format, const std::string& file, const Options& o, bool ahead, int threads = 1) {
    Seen seen;
    start_run(seen);
    std::vector<std::int32_t> forq;
    std::int32_t used = 0;
    FORCMP(format, 4, forq, 6, static_cast<std::int32_t>((format.size() + 3) / 4), used);
    if (ctlerr().highest >= 3) return seen;  // refused
    std::vector<std::int32_t> table;
    std::int32_t longest = 0, records = 0;
    try {
        FORSIM(forq, table, 6, longest, o.cases_per_pass, o.nv, records, o.reclen);
    } catch (const StopRun&) {
        return seen;
    }
    FLINIT(kStandardUnits, kMaxKinds);
    std::int32_t unit = -1;
    std::string name = file;
    if (!FLOPEN(name, 4, 2, unit)) return seen;
    const std::int32_t nw = (o.reclen + 7) / 8;
    const float m = std::ldexp(1.0f, 108);
    start_formst();
    formst().record_words = nw;
    if (ahead) {
        const readers::FieldRules rules{o.mchar, o.blank_field, o.blank_mode, m, 0.0f};
        formst().ahead = readers::start_fields_ahead(unit, forq, o.nv, nw, rules, 0, threads);
        seen.ahead = formst().ahead != nullptr;
    }
    std::vector<char> rec(static_cast<std::size_t>(nw) * 8, ' '), mark(rec.size(), ' ');
    std::vector<float> x(static_cast<std::size_t>(o.nv));
    std::vector<Name8> names(static_cast<std::size_t>(o.nv), name8("V"));
    std::int32_t pending = 0, page_lines = 0;
    const std::int32_t first_unit = unit;
    for (std::int32_t c = 1; c <= 2000; ++c) {
        std::int32_t stat = -1;
        FORMRC(x, stat, c, rec, mark, nw, names, forq, 4, false, o.nv, unit, 1, 2, o.blank_field, records,
               o.cases_per_pass, o.reclen, seen.column, seen.errors, 10, o.mchar, o.blank_mode, 8, 5, 6, 132, 59,
               page_lines, pending, 4, m, 0.0f, "DATA", 3, 0);
        note_case(seen, stat, x);
        if (stat != kCaseRead && stat != kCaseWithErrors) break;
    }
    if (run_units().is_open(first_unit)) run_units().stop_read_ahead(first_unit);
    formst().ahead.reset();
    return seen;
}

// Reads the cases of file in free format (kind 4 or 7); ahead: with its
// plain lines scanned ahead.
Seen read_free_cases(const std::string& file, const Options& o, std::int32_t kind, bool ahead, int threads = 1) {
    Seen seen;
    start_run(seen);
    FLINIT(kStandardUnits, kMaxKinds);
    std::int32_t unit = -1;
    std::string name = file;
    if (!FLOPEN(name, 4, 2, unit)) return seen;
    std::shared_ptr<const readers::FreeLinesAhead> work;
    if (ahead) {
        work = readers::start_free_ahead(unit, o.nv, o.mchar, 0, threads);
        seen.ahead = work != nullptr;
    }
    const std::int32_t nw = (o.reclen + 7) / 8;
    const float m = std::ldexp(1.0f, 108);
    std::vector<char> rec(static_cast<std::size_t>(nw) * 8, ' '), mark(rec.size(), ' ');
    std::vector<float> x(static_cast<std::size_t>(o.nv));
    std::vector<std::int32_t> codes(x.size(), 0);
    std::int32_t pending = 0, records = 1;
    bool long_reported = false;
    const std::int32_t first_unit = unit;
    for (std::int32_t c = 1; c <= 2000; ++c) {
        std::int32_t stat = -1;
        FREERC(x, stat, c, rec, mark, nw, o.nv, unit, 0, 0, kind, records, o.reclen, seen.column, seen.errors, 10,
               o.mchar, m, 8, 5, 6, 132, pending, 4, false, o.nv, codes, codes, 0, &long_reported, work.get());
        note_case(seen, stat, x);
        if (stat != kCaseRead && stat != kCaseWithErrors && stat != kCaseDeleted) break;
    }
    if (run_units().is_open(first_unit)) run_units().stop_read_ahead(first_unit);
    return seen;
}

bool same(const Seen& a, const Seen& b) {
    return a.status == b.status && a.values == b.values && a.listing == b.listing && a.column == b.column &&
           a.errors == b.errors;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > 65536) return 0;
    const std::uint8_t opt = data[1];
    const Options o{1 + data[0] % 24, 1 + opt % 3, 1 + (opt >> 2) % 5, 1 + (opt >> 5) % 3, (opt & 0x80) ? 40 : 80, 39};
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t eol = text.find('\n');
    if (eol == std::string_view::npos) return 0;
    const std::string format(text.substr(0, eol));
    const std::string file = fuzz_support::fuzz_folder("formrcaheadfuzz") + "/data.dat";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data() + eol + 1, static_cast<std::streamsize>(text.size() - eol - 1));
        if (!out) __builtin_trap();
    }
    // The free reader with the missing-value character of class 39, a
    // point's or a minus sign's.
    Options free = o;
    free.mchar = std::array<std::int32_t, 3>{39, 44, 38}[data[0] / 72 % 3];
    const std::int32_t kind = (opt & 0x10) ? kFreeChecked : kFreeRecords;
    const Seen free_ahead = read_free_cases(file, free, kind, true, 1 + data[0] / 24 % 3);
    if (free_ahead.ahead && !same(free_ahead, read_free_cases(file, free, kind, false))) {
        std::fprintf(stderr, "free format read ahead: %zu cases, listing:\n%s\n", free_ahead.status.size(),
                     free_ahead.listing.c_str());
        __builtin_trap();
    }
    const Seen ahead = read_cases(format, file, o, true, 1 + data[0] / 24 % 3);
    if (!ahead.ahead) return 0;  // refused, or nothing to read ahead
    const Seen ordinary = read_cases(format, file, o, false);
    if (!same(ahead, ordinary)) {
        // What differed, before the stop.
        std::fprintf(stderr, "read ahead: %zu cases, listing:\n%s\nread the ordinary way: %zu cases, listing:\n%s\n",
                     ahead.status.size(), ahead.listing.c_str(), ordinary.status.size(), ordinary.listing.c_str());
        __builtin_trap();
    }
    return 0;
}
