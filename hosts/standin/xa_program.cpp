// A stand-in body for the data-manager program XA. The data manager itself
// lies outside the system; this body carries out the command file the
// converter writes: it reads the instruction file (READ and SAVE sentences
// and "finish/"), takes the data set of the READ file into a work file of
// the store and writes it to the SAVE file. A fault in the commands, a
// file that cannot be read or written and a transport format it cannot
// handle end the run with a message and a failure. The file may begin with
// a CONTROL paragraph of the package's instructions (ended by /END); its
// SFILE names the file the commands are then read from.
#include <optional>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/incont.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/pcsetups.h"
#include "hosts/datamgr/dmcommand.h"
#include "hosts/datamgr/dmconvert.h"
#include "hosts/datamgr/dmstore.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/processes/launch.h"

namespace {

// The editor's lines as the instruction loader hands them over: 80
// characters, in units of 8.
constexpr std::int32_t kEditorLineChars = 80;
constexpr std::int32_t kEditorUnitsPerLine = kEditorLineChars / 8;

// The text may hold any character of a file name, so it is written as it
// stands rather than laid out by the message writer.
[[noreturn]] void fail(const std::string& text, const std::string& detail = "") {
    zolm::LINUP(detail.empty() ? 2 : 3, 0);
    zolm::listing_line("");
    zolm::listing_line(" *** ERROR *** " + text);
    if (!detail.empty()) zolm::listing_line(" " + detail);
    zolm::stop_run("XA", 1);
}

// A line that opens a paragraph: "/" first after blanks (and a byte-order
// mark).
bool opens_paragraph(std::string_view line) {
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const auto at = line.find_first_not_of(" \t");
    return at != std::string_view::npos && line[at] == '/';
}

// Commands typed so far that are not yet whole: the last sentence is open
// or FINISH/ has not come.
bool still_typing(const std::string& text, std::vector<zolm::dm::Command>& commands) {
    const std::string m = zolm::dm::read_commands(text, commands);
    for (const char* open : {"END WITHOUT FINISH/", "DOES NOT END WITH /", "QUOTE IS NOT CLOSED"})
        if (m.find(open) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ZOLMPGM() {
    using namespace zolm;
    // Started without DNEWS (by hand, not by the driver or the converter),
    // the data manager takes the news of the program directory, as they
    // would give it, and says so once, as the note it is.
    const auto news = kit::get_env("DNEWS");
    const bool no_news = !news || news->empty();
    {
        std::optional<kit::EnvironmentSet> given;
        if (no_news)
            given.emplace(
                std::initializer_list<std::pair<std::string, std::string>>{{"DNEWS", kit::program_directory()}});
        SETUPS(0, 0);
    }
    if (no_news) {
        LINUP(1, 0);
        listing_line(
            " *** NOTE *** DNEWS IS NOT IN THE ENVIRONMENT: THE NEWS FILE OF THE PROGRAM DIRECTORY IS "
            "READ.");
    }
    workspace_startup(false, kWorkspaceWords, dm::kStoreTags, dm::kStoreTypes);
    // The work file's rows go to a scratch unit, so a large file fits.
    std::int32_t scratch = -1;
    FLSOPN(1, scratch);
    if (scratch > 0) pcunits()[8] = scratch;

    // A run with the editor (started from the menu or from "Run Analysis")
    // opens no instruction file: the commands are the editor's text, which
    // the instruction entry leaves in the run file, or the run ends there.
    if (runflg().editmode != 0) {
        const std::int32_t n = services().instructions.zolmle(kEditorUnitsPerLine, pbuf().capacity / kEditorLineChars);
        if (n < 0) stop_run("XA", 0);
        if (n > 0 && !pc_open_input(services().instructions.run_file()))
            fail("THE INSTRUCTIONS FROM THE EDITOR CANNOT BE READ: " + services().instructions.run_file());
    }
    std::string text;
    std::vector<dm::Command> commands;
    std::int32_t in = pcunits().instruction_unit();
    const bool typed = probop().qinter && run_units().file_name(in).empty();
    if (typed) {
        // Typed at the keyboard (an interactive run without an instruction
        // file): each line is taken at a prompt, and the commands end at
        // FINISH/ or at a fault, since the input itself never ends.
        for (;;) {
            services().runtime.screen_write("ZOLM>");
            const auto line = services().runtime.read_record(in);
            if (!line) break;
            text += *line;
            text += '\n';
            if (!still_typing(text, commands)) break;
        }
    } else if (auto first = services().runtime.read_record(in); first && opens_paragraph(*first)) {
        // The paragraph is loaded from the file's start and read by INCONT,
        // which may take the commands to another file.
        run_units().rewind(in);
        Name8 para;
        LODBUF(para);
        INCONT();
        in = pcunits().instruction_unit();
    } else if (first) {
        text = *first + '\n';
    }
    if (!typed) {
        while (const auto line = services().runtime.read_record(in)) {
            text += *line;
            text += '\n';
        }
    }
    if (const std::string m = dm::read_commands(text, commands); !m.empty()) fail(m);
    const dm::Conversion done = dm::convert(commands);
    // A reason the save-file reader listed already is not said twice.
    if (!done.message.empty() && done.listed) stop_run("XA", 1);
    if (!done.message.empty()) fail(done.message, done.detail);
    // A SAVE refused is named where it stands in the listing; the run is a
    // failure all the same.
    if (!done.refused.empty()) stop_run("XA", 1);
    LINUP(2, 0);
    listing_line("");
    listing_line(" " + std::to_string(done.cases) + " CASES CONVERTED.");
}
