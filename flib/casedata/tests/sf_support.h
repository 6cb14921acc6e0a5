// A run for the save-file routines: the run's services, the unit table, a
// listing file, a fresh workspace and problem records in a temporary
// directory; helpers that set up a problem's saved variables and build
// framed records byte by byte (independently of the writer).
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/trace.h"
#include "flib/runtime/tests/run_units_support.h"
#include "testkit/files.h"

namespace zolm::sftest {

using Bytes = std::vector<std::uint8_t>;

inline const float kM = std::ldexp(1.0f, 108);

inline std::string read_file(const std::string& name) { return testkit::read_text(name); }

inline Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Little-endian words and texts of a record's data.
struct Data {
    Bytes b;
    Data& i(std::int32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    Data& f(float v) {
        std::int32_t w;
        std::memcpy(&w, &v, 4);
        return i(w);
    }
    Data& t(const std::string& s, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) b.push_back(static_cast<std::uint8_t>(k < s.size() ? s[k] : ' '));
        return *this;
    }
};

// A framed record as the package lays it out: open records get the 4-byte
// leading marker. Markers written out from their definition.
inline Bytes framed(const Bytes& data, bool open) {
    auto fewest = [](std::uint64_t c) { return c < 64 ? 1 : c < 16384 ? 2 : c < 4194304 ? 3 : 4; };
    const std::uint64_t c = data.size();
    const int n = open ? 4 : fewest(c);
    Bytes out;
    const std::uint64_t v = 4 * c + static_cast<std::uint64_t>(n - 1);
    for (int k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    out.insert(out.end(), data.begin(), data.end());
    const std::uint64_t c2 = c + static_cast<std::uint64_t>(n);
    const int m = fewest(c2);
    const std::uint64_t v2 = 4 * c2 + static_cast<std::uint64_t>(m - 1);
    for (int k = m - 1; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(v2 >> (8 * k)));
    return out;
}

// The data of each framed record of a file (stops at a record that does
// not hold together).
inline std::vector<Bytes> split(const Bytes& f) {
    std::vector<Bytes> out;
    std::size_t at = 0;
    while (at < f.size()) {
        const std::size_t n = (f[at] & 3u) + 1;
        if (at + n > f.size()) break;
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < n; ++k) v |= static_cast<std::uint64_t>(f[at + k]) << (8 * k);
        const std::uint64_t c = v / 4;
        const std::uint64_t c2 = c + n;
        const std::size_t m = c2 < 64 ? 1 : c2 < 16384 ? 2 : c2 < 4194304 ? 3 : 4;
        if (at + n + c + m > f.size()) break;
        out.emplace_back(f.begin() + static_cast<std::ptrdiff_t>(at + n),
                         f.begin() + static_cast<std::ptrdiff_t>(at + n + c));
        at += n + c + m;
    }
    return out;
}

// Word k (from 0) of a record as an integer and as a real.
inline std::int32_t word(const Bytes& r, std::size_t k) {
    std::int32_t v = 0;
    if (4 * k + 4 <= r.size()) std::memcpy(&v, r.data() + 4 * k, 4);
    return v;
}
inline float real(const Bytes& r, std::size_t k) {
    float v = 0;
    if (4 * k + 4 <= r.size()) std::memcpy(&v, r.data() + 4 * k, 4);
    return v;
}

inline void append(Bytes& to, const Bytes& rec) { to.insert(to.end(), rec.begin(), rec.end()); }

// Variable B of a problem of three is grouped: codes 1 and 2 named LOW and HIGH.
inline void group_b() {
    ws::assign(-16, std::vector<std::int32_t>{0, 3, 0});
    ws::assign(-17, std::vector<std::int32_t>{0, 3, 0});
    ws::assign(-18, std::vector<float>{2, 2, 1, 2});
    ws::assign(-19, std::vector<Name8>{nams_header(2), nams_header(2), name8("LOW"), name8("HIGH")});
    ws::assign(ws::TIND, std::vector<std::int32_t>{0, 1, 0});
}

class SfRun {
public:
    SfRun() {
        reset_library();
        pcunits().set_program_code('X', 'D');
        workspace_startup(false, kWorkspaceWords, {}, {});
        pcmiss().word[0] = kM;
        test::use_run_units();
        FLINIT(kStandardUnits, kMaxKinds);
        // The run's time base after every reading of the clock: a stop
        // reports no CPU time, as in a run that crossed midnight.
        trace().TIMBAS = 24 * 60 * 60 * 100;  // a day in hundredths
        units::OpenSpec listing;
        listing.file = dir + "/run.out";
        listing.carriage_control = true;
        run_units().open(pcunits().listing_unit(), listing);
        BLINIT();
    }
    ~SfRun() { reset_library(); }
    SfRun(const SfRun&) = delete;
    SfRun& operator=(const SfRun&) = delete;

    std::string path(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const Bytes& b) const {
        testkit::write_text(path(name), std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    Bytes file(const std::string& name) const { return bytes_of(read_file(path(name))); }

    std::string listing() const {
        run_units().flush(pcunits().listing_unit());
        return read_file(dir + "/run.out");
    }

    // A problem of the given variable names saving to file `name` (NEW)
    // in the output kind, with CODE, CONTENT "DATA" and LABEL.
    void problem(const std::vector<std::string>& vars, const std::string& name, std::int32_t kind,
                 const std::string& code = "S1", const std::string& label = "SAVED CASES", bool fresh = true) {
        auto& pr = problm();
        pr.ntotal = pr.ninput = static_cast<std::int32_t>(vars.size());
        std::vector<Name8> names;
        for (const auto& v : vars) names.push_back(name8(v));
        ws::assign(ws::VNAM, names);
        save_to(name, kind, code, label, fresh);
    }
    void save_to(const std::string& name, std::int32_t kind, const std::string& code = "S1",
                 const std::string& label = "SAVED CASES", bool fresh = true) {
        auto& pr = problm();
        auto& ch = probch();
        pr.save_file = path(name);
        pr.save_new = fresh;
        pr.save_unit = -1;
        if (!fresh) {
            std::string n = pr.save_file;
            std::int32_t unit = -1;
            FLOPEN(n, 5, kind <= 2 ? 1 : 2, unit);
            pr.save_unit = unit;
        }
        sfstat().save_form = kind;
        ch.save_code = name8(code);
        ch.save_content = name8("DATA");
        for (std::size_t i = 0; i < 40; ++i) ch.save_label[i] = i < label.size() ? label[i] : ' ';
    }
    // The INPUT paragraph's choices for reading file `name`.
    void input_from(const std::string& name, bool binary, const std::string& code = "") {
        auto& pr = problm();
        pr.input_kind = binary ? 1 : 7;
        std::string n = path(name);
        std::int32_t unit = -1;
        FLOPEN(n, 4, binary ? 1 : 2, unit);
        pr.input_unit = unit;
        probch().input_code = name8(code);
        probch().input_content = name8("");
        probch().input_label.fill(' ');
    }

    testkit::TempDir tmp{"zolm-sf"};
    std::string dir = tmp.path();
};

}  // namespace zolm::sftest
