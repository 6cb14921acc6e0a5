// The formatted record reader over formats the compiler accepts and random
// records: the first line is the FORMAT text, the lines after it the data;
// two leading bytes choose the variables and the reader's options.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc.h"
#include "flib/casedata/records/formst.h"
#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/base/reset.h"
#include "instruction_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    // Three bytes are the least that holds the two option bytes and a format line; the upper bound
    // keeps each run short.
    if (size < 3 || size > 8192) return 0;
    reset_library();
    fuzz::quiet_listing();
    BLINIT();
    // From 1 to 24 variables: a first byte of 50 gives 1 + 50 % 24 = 3.
    const std::int32_t nv = 1 + data[0] % 24;
    const std::uint8_t opt = data[1];
    // The option byte's fields share bits. opt = 0x9D (157) gives 2 cases per pass, blank mode 5
    // (157 >> 2 = 39, 39 % 5 = 4), blank field 2 (157 >> 5 = 4, 4 % 3 = 1) and, with bit 7 set, a
    // 40-column record.
    const std::int32_t cases_per_pass = 1 + opt % 3;
    const std::int32_t blank_mode = 1 + (opt >> 2) % 5;
    const std::int32_t blank_field = 1 + (opt >> 5) % 3;
    const std::int32_t reclen = (opt & 0x80) ? 40 : 80;
    std::deque<std::string> lines =
        fuzz::split_lines(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    const std::string format = lines.front();
    lines.pop_front();
    std::vector<std::int32_t> forq;
    std::int32_t used = 0;
    // The format's length is passed in 4-character words, rounded up: a 10-character format takes
    // 3.
    FORCMP(format, 4, forq, 6, static_cast<std::int32_t>((format.size() + 3) / 4), used);
    if (ctlerr().highest >= 3) return 0;  // refused
    std::vector<std::int32_t> table;
    std::int32_t longest = 0, records = 0;
    // A format the compiler took can still stop the run here, and that input then ends.
    try {
        FORSIM(forq, table, 6, longest, cases_per_pass, nv, records, reclen);
    } catch (const StopRun&) {
        return 0;
    }
    fuzz::serve_lines(lines);
    // Records are counted in 8-character words: 80 columns make 10 and 40 make 5, and rec and mark
    // hold that many words.
    const std::int32_t nw = (reclen + 7) / 8;
    std::vector<char> rec(static_cast<std::size_t>(nw) * 8, ' '), mark(rec.size(), ' ');
    std::vector<float> x(static_cast<std::size_t>(nv));
    std::vector<Name8> names(static_cast<std::size_t>(nv), name8("V"));
    std::int32_t unit = 5, pending = 0, column = 0, errors = 0, page_lines = 0;
    const float m = std::ldexp(1.0f, 108);
    // The case cap ends the loop even if the reader keeps accepting cases.
    for (std::int32_t c = 1; c <= 500; ++c) {
        std::int32_t stat = -1;
        FORMRC(x, stat, c, rec, mark, nw, names, forq, 4, false, nv, unit, 1, 2, blank_field, records, cases_per_pass,
               reclen, column, errors, 10, 39, blank_mode, 8, 5, 6, 132, 59, page_lines, pending, 4, m, 0.0f, "DATA", 3,
               0);
        if (stat != kCaseRead && stat != kCaseWithErrors) break;
        if (column < 1) __builtin_trap();
    }
    return 0;
}
