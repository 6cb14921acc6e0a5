// Arbitrary instruction text through the loader (with FOR and INCLUDE
// expansion), the sentence and list readers, a program's paragraph search
// (with the VARIABLE, GROUP and CONTROL readers) and the unread-text report:
// no crash, no hang, and the run always ends through STOPIT.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/inidnt.h"
#include "flib/instructions/reader/getcnm.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getnam.h"
#include "flib/instructions/reader/getstr.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "hosts/datamgr/dmread.h"
#include "hosts/datamgr/dmstore.h"
#include "instruction_fuzz_support.h"
#include "platform/kit/files/scratch.h"

using namespace zolm;

// Each run resets the library, serves the input as instruction lines and offers up to 64 loaded
// paragraphs to a fixed series of readers; a StopRun from any reader ends the loop, and the
// library is reset again before returning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no option byte, so it is skipped.
    if (size == 0) return 0;
    reset_library();
    fuzz::quiet_listing();
    BLINIT();
    workspace_startup(false, kWorkspaceWords, {}, {});
    pcmiss().word[0] = 1.0e10f;
    // The first byte holds options rather than text: bit 0 clear requires END, bit 1 sets program
    // code XA, and bit 2 picks 2 instead of 0 for the ADKEEP argument below.
    const std::uint8_t flags = data[0];
    probop().end_required = (flags & 1) == 0;
    if (flags & 2) pcunits().set_program_code('X', 'A');
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // Lines up to a form feed are the instruction file, after it the macro file.
    std::deque<std::string> lines;
    std::vector<std::string> macros;
    // This flips once, at the first form feed, so every later line goes to the macro file, even
    // after more form feeds. For example, "A\fB\nC" gives the instruction line "A" and the macro
    // lines "B" and "C".
    bool in_macros = false;
    std::string line;
    for (const char c : text) {
        if (c == '\n' || c == '\f') {
            (in_macros ? macros.push_back(line) : lines.push_back(line));
            line.clear();
            if (c == '\f') in_macros = true;
        } else {
            line += c;
        }
    }
    (in_macros ? macros.push_back(line) : lines.push_back(line));
    // The hook pops from this deque, which lives until the function returns, as serve_lines
    // requires.
    fuzz::serve_lines(lines);
    // The macro file is read on its unit, as the CONTROL paragraph opens it.
    kit::ScratchFile macro_file;
    // The scratch file is made only when a form feed was seen. If creating, writing or opening it
    // fails, the macro unit is left unchanged.
    if (in_macros && macro_file.create("zolmfuzz", ".mac")) {
        std::string bytes;
        // Each macro line gets its own newline, so the last one ends with a newline too.
        for (const std::string& m : macros) bytes += m + "\n";
        std::string name = macro_file.name();
        std::int32_t unit = -1;
        // In this target FLINIT runs only here, just before FLOPEN, so inputs without a form feed
        // never initialise the file units.
        FLINIT(kStandardUnits, kMaxKinds);
        if (macro_file.file().write(bytes) && FLOPEN(name, 7, 2, unit)) pcunits().macro_unit() = unit;
    }

    // These four names are the candidates for GETNAM, GETMEI, GETCNM, IRIDNT and INIDNT, and their
    // first three are passed to ADKEEP.
    const std::vector<Name8> names{name8("AGE"), name8("SEX"), name8("WEIGHT"), name8("END")};
    // A data-manager store of two work files for its paragraph readers.
    workspace_startup(false, kWorkspaceWords, dm::kStoreTags, dm::kStoreTypes);
    dm::add_work_file("PEOPLE", {{"1", {"AGE", "SEX"}}, {"12", {"WEIGHT"}}}, 5);
    dm::add_work_file("CARS", {{"1", {"MAKE"}}}, 2);
    std::vector<std::int32_t> iv(16);
    std::vector<float> rv(16);
    std::vector<Name8> tv(64);
    try {
        // LODBUF loads the next paragraph on each pass, and 64 passes bound the work per input.
        // Once the deque is empty, the read hook returns a LineRead with no line kind set.
        for (int problem = 0; problem < 64; ++problem) {
            Name8 first;
            LODBUF(first);
            std::int32_t sub, count, st;
            bool logical;
            GETME(name8("PRINT"), name8("LIN"), sub, -11, 1, count, logical, iv, rv, tv, -3, st);
            GETME(name8("PRINT"), name8("CASE"), sub, 1, 16, count, logical, iv, rv, tv, -2, st);
            GETME(name8("PROBLEM"), name8("TITL"), sub, 64, 1, count, logical, iv, rv, tv, -103, st);
            GETME(name8("PROBLEM"), name8("NEW"), sub, 0, 0, count, logical, iv, rv, tv, 2, st);
            std::int32_t npos;
            std::vector<std::int32_t> pos(8);
            GETNAM(name8("PLOT"), name8("USE"), sub, -1, npos, pos, -1003, st, names, tv);
            GETMEI(name8("GROUP"), name8("CODE"), sub, 2, 0, count, logical, iv, rv, tv, -3, st, 3, names);
            const std::vector<float> codes{1, 2, 3, 4};
            std::vector<Name8> given(8);
            std::vector<float> values(8);
            // The option word is negated: 2 plus the duplicate and subscript flags.
            GETCNM(name8("GROUP"), name8("CODES"), sub, -8, count, pos, -(2 + kCnmDuplicates + kCnmSubscript), st,
                   names, given, 4, codes, values);
            std::int32_t file, rec, ntypes, word4, nwith = 3, nfound;
            Name8 work;
            dm::ADFNRN(name8("COPY"), file, rec, ntypes, word4, nwith, nfound, pos, work, st);
            std::vector<std::int32_t> keep(3), dels(3), subs(2);
            std::vector<Name8> renamed(3);
            // Bit 2 of the option byte decides this argument, so both ADKEEP paths get fuzzed.
            dm::ADKEEP(name8("COPY"), keep, dels, count, std::span(names).first(3), renamed, flags & 4 ? 2 : 0, 1, subs,
                       st);
            std::int32_t result;
            IRIDNT(result, names, 0);
            std::int32_t cunit = 0, vstat = 0;
            const std::int32_t grouping[1] = {2};
            INIDNT(result, names, grouping, cunit, vstat);
            SHADOW();
        }
    } catch (const StopRun&) {
    }
    reset_library();
    return 0;
}
