// The free-format reader over random records of every kind: two leading
// bytes choose the variables, the kind, the label variables, the text codes
// and the missing-value character; the rest is the data (for the binary
// kind, the bytes of an unformatted file).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flib/casedata/records/freerc.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "instruction_fuzz_support.h"
#include "platform/units/units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    // Two option bytes are needed; the rest, up to 8190 bytes, is the data.
    if (size < 2 || size > 8192) return 0;
    reset_library();
    fuzz::quiet_listing();
    const std::int32_t nv = 1 + data[0] % 16;
    const std::uint8_t opt = data[1];
    // Kinds 3 to 7. opt = 0x2B (43) gives kind 3 + 43 % 5 = 6 and label1 = (43 >> 3) % 3 = 2, and
    // since bit 0x20 is set, label2 = 3.
    const std::int32_t kind = 3 + opt % 5;
    const std::int32_t label1 = (opt >> 3) % 3;
    // label2 is nonzero only with a nonzero label1, and then names the variable after it.
    const std::int32_t label2 = label1 > 0 && (opt & 0x20) ? label1 + 1 : 0;
    const std::int32_t mchar = (opt & 0x40) ? 44 : 39;
    const std::int32_t timing = (opt & 0x80) ? 2 : 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);
    std::deque<std::string> lines = fuzz::split_lines(body);
    // The body is served as lines for every kind; the binary kind also gets it as a file on unit
    // 40.
    fuzz::serve_lines(lines);
    std::int32_t unit = 5;
    std::string file;
    if (kind == kFreeBinary) {
        // The process id in the name keeps fuzzing processes that run side by side from writing
        // one file.
        file = "/tmp/zolm_freerc_fuzz_" + std::to_string(::getpid()) + ".dat";
        if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(body.data(), 1, body.size(), f);
            std::fclose(f);
        }
        zolm::units::OpenSpec spec;
        spec.file = file;
        spec.status = zolm::units::Status::Old;
        spec.form = zolm::units::Form::Unformatted;
        unit = 40;
        if (run_units().open(unit, spec) != 0) return 0;
    }
    // Ten 8-character words make the 80 columns that rec and mark hold.
    const std::int32_t reclen = 80, nw = 10;
    std::vector<char> rec(80, ' '), mark(80, ' ');
    std::vector<float> x(static_cast<std::size_t>(nv));
    std::vector<std::int32_t> tind(static_cast<std::size_t>(nv), 0), ints(static_cast<std::size_t>(nv), 0);
    // These are guarded by nv so the indices stay inside tind and ints: the third variable gets
    // text code 8 and the fourth an integer mark of -1.
    if (nv >= 3) tind[2] = 8;
    if (nv >= 4) ints[3] = -1;
    std::int32_t pending = 0, records = 1, column = 0, errors = 0;
    const float m = std::ldexp(1.0f, 108);
    for (std::int32_t c = 1; c <= 500; ++c) {
        std::int32_t stat = -1;
        FREERC(x, stat, c, rec, mark, nw, nv, unit, label1, label2, kind, records, reclen, column, errors, 10, mchar, m,
               8, 5, 6, 132, pending, 4, false, nv, tind, ints, timing);
        if (stat != kCaseRead && stat != kCaseWithErrors && stat != kCaseDeleted) break;
        // After each case kept, the column must stay within the 80-column record.
        if (column < 0 || column > reclen) __builtin_trap();
    }
    if (!file.empty()) {
        // Unit 40 is closed before the file it holds is removed.
        run_units().close(40);
        std::remove(file.c_str());
    }
    return 0;
}
