// Arbitrary instruction text through the problem driver PLINFO (the
// CONTROL, PROBLEM, PRINT, INPUT, VARIABLE and SAVE paragraphs, the input
// format with its checks, the print fields) and the program's CONTROL and
// PRINT readers, and the printer-plot commands of the PLOT paragraph
// (PINPLT): no crash, no hang, and the run always ends through STOPIT.
// The first byte picks the options: bit 0 END not required, bits 1-2 the
// program code (XD, XB, XF, XA), bit 3 a program with residual plots.
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "flib/instructions/paragraphs/getplt.h"
#include "flib/instructions/paragraphs/incont.h"
#include "flib/instructions/paragraphs/inprn1.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "platform/units/units.h"

#include "flib/runtime/base/reset.h"
#include "flib/runtime/tests/run_units_support.h"
#include "fuzz/fuzz_folder.h"
#include "instruction_fuzz_support.h"

using namespace zolm;

namespace {

// An empty directory of its own for the data files the instructions name.
const std::string& data_dir() { return fuzz_support::fuzz_folder("zolm-fuzz"); }

constexpr std::array<Tag, 9> kTags = {make_tag("WORK"), make_tag("SRC "), make_tag("LIST"),
                                      make_tag("SEL "), make_tag("PNAM"), make_tag("PMIN"),
                                      make_tag("PMAX"), make_tag("PTAB"), make_tag("PEXT")};
constexpr std::array<std::int32_t, 9> kTypes = {1, 4, 1, 4, 4, 2, 2, 1, 4};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    reset_library();
    workspace_startup(false, kWorkspaceWords, kTags, kTypes);
    pcmiss().word[0] = 1.0e30f;
    test::use_run_units();
    FLINIT(kStandardUnits, kMaxKinds);
    fuzz::quiet_listing();
    put_text(pcstufx().DATPATH, data_dir());
    // Plot files named by FILE land there too.
    put_text(pcstuff().PLTPATH, data_dir() + "/");
    BLINIT();
    const std::uint8_t flags = data[0];
    probop().end_required = (flags & 1) == 0;
    static constexpr const char* kCodes[] = {"XD", "XB", "XF", "XA"};
    const char* code = kCodes[(flags >> 1) & 3];
    pcunits().set_program_code(code[0], code[1]);
    services().instructions.iuserr = [](std::int32_t) { return 1; };
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::deque<std::string> lines = fuzz::split_lines(text);
    fuzz::serve_lines(lines);
    try {
        for (int problem = 0; problem < 8; ++problem) {
            PLINFO();
            INCONT();
            std::int32_t nvars = 0, cases = problem;
            INPRN1(1, 2, 3, 4, nvars, cases);
            const std::array<std::int32_t, 3> options =
                (flags & 8) != 0 ? std::array<std::int32_t, 3>{0, 1, 2} : std::array<std::int32_t, 3>{0, 0, 0};
            std::int32_t nnames = 0, extras = 0, rows = 0;
            PINPLT(5, 6, 7, 8, 9, nnames, extras, options, rows);
        }
    } catch (const StopRun&) {
    }
    reset_library();
    return 0;
}
