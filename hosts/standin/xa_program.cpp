// A stand-in body for the data-manager program XA. The data manager itself
// lies outside the system; this body carries out the command file the
// converter writes: it reads the instruction file (READ and SAVE sentences
// and "finish/"), takes the data set of the READ file into a work file of
// the store and writes it to the SAVE file. A fault in the commands, a
// file that cannot be read or written and a transport format it cannot
// handle end the run with a message and a failure.
#include <string>
#include <vector>

#include "flib/runtime/flunit.h"
#include "flib/runtime/hooks.h"
#include "flib/runtime/listing.h"
#include "flib/runtime/pcsetups.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/workspace.h"
#include "hosts/datamgr/dmcommand.h"
#include "hosts/datamgr/dmconvert.h"
#include "hosts/datamgr/dmstore.h"

namespace {

// The text may hold any character of a file name, so it is written as it
// stands rather than laid out by the message writer.
[[noreturn]] void fail(const std::string& text) {
    zolm::LINUP(2, 0);
    zolm::listing_line("");
    zolm::listing_line(" *** ERROR *** " + text);
    zolm::stop_run("XA", 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ZOLMPGM() {
    using namespace zolm;
    SETUPS(0, 0);
    workspace_startup(false, kWorkspaceWords, dm::kStoreTags, dm::kStoreTypes);
    // The work file's rows go to a scratch unit, so a large file fits.
    std::int32_t scratch = -1;
    FLSOPN(1, scratch);
    if (scratch > 0) pcunits()[8] = scratch;

    std::string text;
    const std::int32_t in = pcunits().instruction_unit();
    while (const auto line = runtime_hooks().read_record(in)) {
        text += *line;
        text += '\n';
    }
    std::vector<dm::Command> commands;
    if (const std::string m = dm::read_commands(text, commands); !m.empty()) fail(m);
    const dm::Conversion done = dm::convert(commands);
    if (!done.message.empty()) fail(done.message);
    LINUP(2, 0);
    listing_line("");
    listing_line(" " + std::to_string(done.cases) + " CASES CONVERTED.");
}
