// Arbitrary GROUP paragraph text through GETCCM (or INGRPS and INGRUP), then the group index, the
// category names and the stacked cells on a few cases: no crash, no hang.
// The first byte picks the options: bit 0 END not required, bits 1-2 the
// program code (none, a one-grouping program, one taking several).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"

#include "flib/runtime/base/reset.h"
#include "instruction_fuzz_support.h"

using namespace zolm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    reset_library();
    fuzz::quiet_listing();
    BLINIT();
    workspace_startup(false, kWorkspaceWords, {}, {});
    pcmiss().word[0] = 1.0e10f;
    const std::uint8_t flags = data[0];
    probop().end_required = (flags & 1) == 0;
    if ((flags & 6) == 2) pcunits().set_program_code('X', 'B');
    if ((flags & 6) == 4) pcunits().set_program_code('Z', 'A');
    services().instructions.iuserr = [](std::int32_t) { return 1; };
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::deque<std::string> lines = fuzz::split_lines(text);
    fuzz::serve_lines(lines);
    constexpr std::int32_t kNV = 6;
    std::vector<Name8> names;
    for (const char* n : {"A", "B", "C", "S", "T", "U"}) names.push_back(name8(n));
    ws::assign(ws::VNAM, names);
    problm().ntotal = kNV;
    try {
        for (int problem = 0; problem < 16; ++problem) {
            Name8 first;
            LODBUF(first);
            std::int32_t err = 0;
            const std::int32_t extra[2] = {1, 5};
            // Without a case file INGRPS and INGRUP add the new STACK names
            // as variables and read the paragraph.
            std::int32_t cunit = 0, reclen = 3 + kNV;
            if (problem % 3 == 0) GETCCM(kNV, problem % 3, err, extra);
            else if (problem % 3 == 1) INGRUP(problem % 3, extra, cunit, reclen, 0);
            else INGRPS(problem % 3, extra, cunit, reclen, 0);
            const std::vector<std::int32_t> list = {1, 2, 3, 4, 5, 6};
            for (int k = 0; k < 12; ++k) {
                std::vector<float> x(kNV);
                for (std::int32_t v = 0; v < kNV; ++v) {
                    const std::size_t at = (static_cast<std::size_t>(k * kNV + v)) % size;
                    x[static_cast<std::size_t>(v)] = static_cast<float>(static_cast<std::int8_t>(data[at]) % 16);
                }
                std::vector<std::int32_t> g(kNV);
                GINDEW(x, list, g, kNV);
                std::vector<Name8> names(kNV);
                GNAME(names, list, g, kNV);
                const std::vector<std::int32_t> lnam = ws::ints(ws::LNAM), lval = ws::ints(ws::LVAL);
                const std::vector<Name8> nams = ws::names(ws::NAMS);
                std::vector<float> vals = ws::floats(ws::VALS);
                STKFIL(x, list, kNV, lnam, nams, lval, vals);
                (void)group_category_name(1 + k % kNV, x[0]);
            }
        }
    } catch (const StopRun&) {
    }
    reset_library();
    return 0;
}
