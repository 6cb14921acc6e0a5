#include "convert/trax/trax_dmrun.h"

#include <algorithm>
#include <cstdint>

#include "convert/portwrite/portwrite.h"
#include "convert/progress.h"
#include "convert/trax/trax_cmdfile.h"
#include "convert/trax/trax_swap.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/replaceasked.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/screen/screen.h"
#include "platform/overlay/overlay.h"

namespace zolm::convert {

namespace {

// The data manager's start-up file, what it said on its console and its
// screen's last image: scratch files of each transfer, swept at the next
// start when a killed run left them.
const kit::ScratchKind kStartupFiles{{"zolmtrax", ".ini"}};
const kit::ScratchKind kConsoleFiles{{"zolmtrax", ".txt"}};
const kit::ScratchKind kScreenFiles{{"zolmtrax", ".scr"}};

// The lines of a text file that hold more than blanks, at most `most` of
// them: the first 25 rows of a screen dump are its text.
void AddLines(const std::string& name, std::size_t rows, std::size_t most, std::vector<std::string>& out) {
    kit::SourceStream in(kit::open_read_source(name));
    std::string line;
    for (std::size_t n = 0; n < rows && out.size() < most && std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = std::string(kit::trim(line));
        if (line.empty()) continue;
        if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
    }
}

}  // namespace

int RunDataManager(const std::filesystem::path& program_dir, std::string& message, std::vector<std::string>& said,
                   const std::string& replace_identity, const std::function<bool()>& stop_asked) {
    SwapOverwriteFile(1);
    SwapRestoreDir(1);
    SwapSaveScreen(1);
    SwapUseEMS(1);
    SwapUseXMS(1);
    swapdata().exit_code = -1;
    const std::filesystem::path host =
        program_dir.empty() ? std::filesystem::path() : overlay::FindProgramFile(program_dir, "zolmdmpc");
    // Why the host did not run, in the system's words.
    const auto not_run = [&message](int status, const std::string& why) {
        message = std::string("* Error in running \"") + kDataManagerCommand + "\": " + why +
                  " (error=" + std::to_string(status) + ").";
        return status;
    };
    // A missing host gets the status of a program that was not found.
    if (host.empty())
        return not_run(kSwapNotFound, "the data manager zolmdmpc is not in the program directory " +
                                          (program_dir.empty() ? std::string("(none)") : program_dir.string()));
    kit::ScratchFile startup, console, dump;
    kit::Status made = startup.create("zolmtrax", ".ini");
    if (made && !(startup.file().write(StartupFileText()) && startup.file().sync()))
        made = kit::Status::failure("cannot write " + startup.name() + ": " + startup.file().error_text());
    if (made) made = console.create("zolmtrax", ".txt");
    if (made) made = dump.create("zolmtrax", ".scr");
    if (!made) return not_run(kSwapBadFormat, made.message);
    kit::ChildResult r;
    {
        const kit::EnvironmentSet env{{"ZOLMINIT", startup.name()},
                                      {"ZOLM_SCREEN", "headless"},
                                      {"ZOLM_KEYS", ""},
                                      {"ZOLM_KEYS_FILE", ""},
                                      {"ZOLM_KEYS_PLACE", ""},
                                      {"ZOLM_SCREEN_DUMP", dump.name()},
                                      {kit::kReplaceAskedVariable, replace_identity},
                                      // The data manager ends with this converter: killed
                                      // outright, it leaves no transfer going on unseen.
                                      {kit::kEndsWithParent, kit::ends_with_this_program(host.string())}};
        const std::vector<std::string> argv{host.string(), "XA", kCommandFile};
        r = kit::run_program(argv, &console.name(), stop_asked);
    }
    switch (r.how) {
        case kit::ChildResult::How::exited:
            swapdata().exit_code = r.exit_code;
            break;
        case kit::ChildResult::How::signalled:
            swapdata().exit_code = 128 + r.signal;
            break;
        case kit::ChildResult::How::not_started:
            return not_run(kSwapBadFormat, r.message.empty() ? host.string() + " cannot be started" : r.message);
    }
    const int code = SwapExitCode();
    if (code != 0 && r.interrupted) {
        // Stopped as asked: its listing says where.
        message = kConversionAbort;
        return code;
    }
    if (code != 0) {
        message = "* Error in conversion. Check the import/export files. (error=" + std::to_string(code) + ")";
        constexpr std::size_t kMost = 12;
        AddLines(console.name(), SIZE_MAX, kMost, said);
        AddLines(dump.name(), kit::kRows, kMost, said);
        return code;
    }
    return 0;
}

std::vector<std::string> ListingDetails(std::size_t most) {
    // The errors first, then the notes: a failed conversion's box begins
    // with why it failed.
    std::vector<std::string> errors, notes;
    std::string line;
    kit::SourceStream in(kit::open_read_source(kListingFile));
    // The save-file reader's errors have the package's form, "***  ERROR
    // ***", and may go on over lines indented past the mark.
    constexpr std::string_view kReaderError = "***  ERROR  *** ";
    const std::string kGoesOn(kReaderError.size(), ' ');
    bool reader_error = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The listing's UTF-8 letters become the screen's PC-set ones.
        kit::utf8_to_pc_in_place(line);
        const std::string_view rest = kit::trim(line);
        if (reader_error && line.starts_with(kGoesOn) && !rest.empty()) {
            errors.back() += " " + kit::shown_text(rest, kit::TextSet::pc);
            continue;
        }
        reader_error = false;
        if (rest.starts_with(kReaderError)) {
            errors.push_back(kit::shown_text(kit::trim(rest.substr(kReaderError.size())), kit::TextSet::pc));
            reader_error = true;
            continue;
        }
        for (const char* marker : {"*** ERROR *** ", "*** NOTE *** "}) {
            const auto at = line.find(marker);
            if (at == std::string::npos) continue;
            (marker[4] == 'E' ? errors : notes)
                .push_back(kit::shown_text(line.substr(at + std::char_traits<char>::length(marker)), kit::TextSet::pc));
        }
    }
    errors.insert(errors.end(), notes.begin(), notes.end());
    std::vector<std::string> out;
    const std::size_t more = errors.size() > most ? errors.size() - most : 0;
    out.assign(errors.begin(), errors.begin() + static_cast<long>(errors.size() - more));
    if (more > 0) out.push_back("... and " + std::to_string(more) + " more in " + kListingFile + ".");
    return out;
}

}  // namespace zolm::convert
