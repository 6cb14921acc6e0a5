#include "sx/widgets/sxfname.h"

#include <algorithm>
#include <filesystem>

#include "flib/runtime/base/filenames.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/widgets/textfit.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxflist.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

constexpr const char* kNoHelp = "No Help at this level";

std::string expand(std::string_view typed, std::string_view defaults) {
    std::string out;
    FNEXPAND(sx_trim(typed), sx_trim(defaults), out);
    return std::string(sx_trim(out));
}

}  // namespace

void SXFSORT(std::span<std::string> names) { sort_file_names(names); }

void SXFLIST(int col, std::string& pattern, int& action) {
    const FileListing listing = list_files(pattern, kSxListLimit, true);
    if (listing.names.empty()) {
        SXERR(no_files_message(pattern));
        action = 1;
        return;
    }
    if (const std::string note = files_found_note(listing.found, kSxListLimit); !note.empty()) SXERR(note);
    const SXSCREEN& s = sxscreen();
    const int rows = std::min<int>(static_cast<int>(listing.names.size()), 20);
    const auto chosen =
        choose_from_menu(listing, std::max(s.Maxrow - rows, 0), std::clamp(col, 0, 78), rows, s.attr(kMenu));
    if (!chosen) {
        action = 1;
        return;
    }
    pattern = *chosen;
}

void SXFNINP(std::string_view prompt, std::string& name, std::string_view pattern, int& action) {
    std::string offered = expand(name, pattern);
    const int column = 23 + static_cast<int>(std::max(sx_trim(prompt).size(), offered.size()));
    FileNameDialog d;
    d.ask = [&](std::string& typed) { return sx_ask_file_name(prompt, typed); };
    d.complete = [&](const std::string& typed) { return expand(typed, pattern); };
    d.pick = [&](const std::string& text, const std::string&) -> std::optional<std::string> {
        std::string chosen = text;
        int result = 2;
        SXFLIST(column, chosen, result);
        if (result == 1) return std::nullopt;
        return chosen;
    };
    d.accept = [](std::string& text) {
        if (sx_is_file(text)) return FileCheck::take;
        // The system's reason, when there is one, after the name alone:
        // the message line holds both.
        const std::string why = sx_name_fault(text);
        if (!why.empty()) SXERR("\"" + text.substr(text.find_last_of('/') + 1) + "\": " + why);
        else SXERR("Can't access \"" + text + "\"");
        return FileCheck::ask_again;
    };
    d.help_message = kNoHelp;
    if (run_file_name_dialog(d, offered)) name = offered;
    else action = 1;
}

void SXFNOUT(std::string_view prompt, std::string& name, std::string_view deftype, int& action, kit::FileKind writes) {
    std::string offered = expand(name, deftype);
    action = 2;
    FileNameDialog d;
    d.ask = [&](std::string& typed) { return sx_ask_file_name(prompt, typed); };
    d.complete = [&](const std::string& typed) { return expand(typed, deftype); };
    d.accept = [writes](std::string& text) {
        if (text.empty() || kit::has_wildcards(text)) {
            SXERR("File name required.");
            return FileCheck::ask_again;
        }
        if (const std::string why = sx_name_fault(text); !why.empty()) {
            SXERR("\"" + text.substr(text.find_last_of('/') + 1) + "\": " + why);
            return FileCheck::ask_again;
        }
        if (kit::device_name(text).kind != kit::DeviceKind::none) return FileCheck::take;
        // A FIFO or device named by a path takes no file: said before the
        // question, as the writer would (a FIFO's writer waits for a reader).
        if (const auto local = kit::resolve_name(text)) {
            std::error_code ec;
            const auto st = std::filesystem::status(*local, ec);
            if (!ec &&
                (st.type() == std::filesystem::file_type::fifo || st.type() == std::filesystem::file_type::character ||
                 st.type() == std::filesystem::file_type::block)) {
                SXERR("cannot write " + *local + ": not a regular file");
                return FileCheck::ask_again;
            }
        }
        // A file held, or of another kind, is said before the question, and
        // so is a name of the package's own files, there or not.
        if (const auto refusal = kit::write_refusal(text, writes)) {
            SXERR(*refusal);
            return FileCheck::ask_again;
        }
        if (!sx_is_file(text)) return FileCheck::take;
        // A file found without regard to case is the one written over:
        // the question, the write and what is said after it name it as it
        // is on disk.
        if (const auto local = kit::resolve_name(text)) text = kit::local_to_typed(*local);
        int answer = 2;
        // The box holds 74 columns: a long name loses its middle, never its
        // own name.
        WXYESNO("Overwrite " + kit::fit_middle(text, 74 - 11) + "?", sxscreen().Maxrow - 4, 20, answer);
        if (answer == 1) return FileCheck::take;
        return answer == 3 ? FileCheck::cancel : FileCheck::ask_again;
    };
    d.help_message = kNoHelp;
    if (run_file_name_dialog(d, offered)) name = offered;
    else action = 1;
}

}  // namespace zolm
