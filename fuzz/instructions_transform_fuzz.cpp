// Arbitrary text as the statements of a TRANSFORM paragraph: the loader
// stores it, the compiler compiles it and the error report shows it; no
// crash, no hang, and every code word written stays within its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/instructions/reader/trwords.h"
#include "flib/instructions/transform/trcomp.h"
#include "flib/instructions/transform/trerr.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"

#include "flib/runtime/base/reset.h"
#include "instruction_fuzz_support.h"

using namespace zolm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    reset_library();
    fuzz::quiet_listing();
    services().instructions.iuserr = [](std::int32_t) -> std::int32_t { return 1; };
    BLINIT();
    const std::uint8_t flags = data[0];
    if (flags & 1) problm().add_count = 0;
    pcunits().print_level() = 1 + (flags >> 1) % 4;
    std::string text = "/TRANSFORM ";
    text.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::deque<std::string> lines = fuzz::split_lines(text);
    lines.push_back("/END");
    fuzz::serve_lines(lines);
    try {
        Name8 first;
        LODBUF(first);
        std::vector<Name8> names{name8("A"), name8("B"), name8("C"), name8("X")};
        std::int32_t error = 0, stmt = 0, pos = 0, added = 0;
        RDTRAN(4, error, stmt, pos, 1, names, added);
        RDTERR(error, stmt, pos, 1);
        const auto& e = tranbk().entry[0];
        for (std::size_t k = 0; k < e.code.size(); ++k) {
            const std::int32_t w = e.code[k];
            if (w == trwords::kOmit || w == trwords::kDelete) {
                if (k + 1 >= e.code.size()) std::abort();
                k += 1 + static_cast<std::size_t>(e.code[k + 1]);
                if (k >= e.code.size()) std::abort();
                continue;
            }
            // A code (1..kTo), an argument count (kCountBase + n) or an
            // operand: a case variable, a constant, a name or a target.
            if (w == 0 || (w > trwords::kTo && w <= trwords::kCountBase) ||
                w < -(trwords::kNameTargetBase + trwords::kMaxNames))
                std::abort();
            // Case variables are the four given and those the block added.
            const auto given = static_cast<std::int32_t>(names.size());
            if (w < 0 && w >= -trwords::kMaxVariable && -w > given + added) std::abort();
        }
    } catch (const StopRun&) {
    }
    reset_library();
    return 0;
}
