// INCONT: the CONTROL paragraph of the loaded problem, read by a program.
#include "flib/instructions/paragraphs/incont.h"

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/pcprog.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/dump.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

// The reset word is cleared on every call, so on return it is set only by a confirmed RESET; an
// absent paragraph changes nothing else.
void INCONT() {
    auto& reset = pcprog().reset_word;
    reset = 0;
    ParaReader p("CON");
    if (!p.present()) return;
    if (const auto r = read_yes(p, "RESET"); r && *r) {
        reset = 1;
        LINUP(4, 0);
        GETSEM(kWarning,
               "* ALL OF PROGRAM OPTIONS WHICH YOU HAVE SET WILL BE RESET TO THEIR ORIGINAL DEFAULT "
               "VALUES.* THIS INCLUDES ALL OF CPU, MEMORY (EDITOR, FILES, ETC.**");
        std::int32_t reply = 1;
        if (interactive()) INQUIR(reply, "ARE YOU SURE?", 40, 1, 2);
        // A negative reply cancels the reset; outside an interactive session the reset goes ahead
        // without asking.
        if (reply == -1) reset = 0;
        if (reset == 1) {
            FLCLSA();
            p.finish();
            return;
        }
    }
    read_column(p);
    bool interactive_yes = false;
    // Here LEN is counted in words, and a yes to INTERACTIVE narrows the line to 79 columns.
    const bool len = read_run_settings(p, true, true, &interactive_yes);
    if (interactive_yes) pcunits().line_size() = 79;
    read_debug(p, len, false, true);
    if (const auto d = read_yes(p, "DUMP"); d && *d) DUMPA();
    read_macro(p, "* MACRO FILE DOES NOT EXIST.**");
    // Under the XA program the control file is keyed SFIL, and SHADOW is not called.
    const bool xa = program_code() == "XA";
    read_control_file(p, xa ? "SFIL" : "FILE", "* CONTROL FILE DOES NOT EXIST.**");
    p.finish();
    if (!xa) SHADOW();
}

}  // namespace zolm
