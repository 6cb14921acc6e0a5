/*
 * Holds two end-of-paragraph steps: NFCHEK settles a new work file's name against the FNAM slots,
 * and ADSHAD takes the error decision for the paragraph. NFCHEK takes that decision itself
 * (GETSER, then IUSERR) when it replaces an old file. ADSHAD turns the answer into mode and blanks
 * the instruction buffer.
 */
#include "hosts/datamgr/dmpara.h"

#include <algorithm>
#include <array>

#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"
#include "hosts/datamgr/dmstore.h"

namespace zolm::dm {

void NFCHEK(std::int32_t& answer, Name8& name, std::int32_t mode) {
    Name8 proposed = name;
    name = name8(kFreeSlot);
    answer = 1;
    const std::int32_t slots = ws::size(FNAM);
    for (std::int32_t s = 1; s <= slots; ++s) {
        if (ws::name(FNAM, s) != proposed) continue;
        // Mode 0 frees every slot holding the name without warning or asking.
        if (mode == 0) {
            ws::set_name(FNAM, s, name8(kFreeSlot));
            continue;
        }
        LINUP(2, 0);
        listing_line("");
        listing_line(" *** WARNING *** THE NAME " + std::string(proposed.begin(), proposed.end()) +
                     " IS ALREADY USED TO NAME A WORK FILE.");
        std::int32_t reply = 0;
        INQUIR(reply, "                Specify a different name?", 41, -1, 2);
        if (reply == 1) {
            services().runtime.screen_write("      NEWFILE = ");
            // An input that has ended gives no new name: the old file is
            // replaced rather than asked for again and again.
            if (const auto line = services().runtime.read_record(pcunits().instruction_unit())) {
                proposed = name8(std::string_view(*line).substr(0, 8));
                // The loop's ++s makes this 1: the search starts again from the first slot, since
                // the new name may be in use too.
                s = 0;
                continue;
            }
        }
        LINUP(1, 0);
        listing_line(std::string(17, ' ') + "THE OUTPUT FROM THIS PARAGRAPH WILL REPLACE THE OLD WORK FILE.");
        // Only the first slot found is replaced: the break ends the search there.
        ws::set_name(FNAM, s, name8(kFreeSlot));
        GETSER(1);
        IUSERR(answer, 0);
        break;
    }
    name = proposed;
}

void ADSHAD(std::int32_t& mode, std::int32_t& answer) {
    if (mode != 0) GETSER(2);
    answer = 1;
    if (mode != 0) {
        // Only an interactive run is asked again; an input that never
        // answers yes or no ends the asking after a while.
        for (int asked = 0;; ++asked) {
            const std::int32_t ask = answer;
            IUSERR(answer, ask);
            // Asking stops on any answer other than -1, in a run QINTER reports as not
            // interactive, or after 101 calls.
            if (answer != -1 || !QINTER() || asked >= 100) break;
            LINUP(0, 4);
            GETSEM(0,
                   "* YOU MAY EXIT WITHOUT GETTING A CHANCE TO SAVE FILES IF YOU CONTINUE THIS COMMAND.* ENTER "
                   "'NO' TO  QUIT  THIS COMMAND OR 'YES' TO CONTINUE.**");
        }
    }
    if (mode == 0) {
        const std::array<Name8, 1> pass{name8("&&&&&&&&")};
        SHADOH(pass);
    }
    IUSERR(answer, 0);
    // Answer 1 gives mode 0 and answer 0 gives mode 1.
    mode = 1 - answer;
    std::fill(pbuf().text.begin(), pbuf().text.end(), ' ');
}

}  // namespace zolm::dm
