#include "plot/editor/menus/pxfname.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "flib/outplots/plotfile_reader.h"
#include "flib/outplots/pxrecords.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/widgets/textfit.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/graphics/gghcopy.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxflist.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

std::string expand(std::string_view typed, std::string_view defspec) {
    std::string out;
    FNEXPAND(sx_trim(typed), sx_trim(defspec), out);
    return std::string(sx_trim(out));
}

// Whether name can be written; the failure names the system's reason. An
// existing file is opened for writing without a change. For a new one the
// save's own new file is made beside it and removed again: nothing is
// made or removed under the name itself (a dangling link there stays).
kit::Status can_write(const std::string& name, bool exists) {
    kit::File f;
    if (exists || kit::is_device_name(name))
        return f.open(name, exists ? kit::Access::read_write : kit::Access::append);
    kit::SafeRewrite probe;
    kit::Status st = probe.begin(name);
    probe.abandon();
    return st;
}

// The room for a name in the box "Overwrite NAME?" (74 columns of text).
constexpr std::size_t kOverwriteRoom = kOutputQuestionRoom - 11;

// The refusal of a person's file (a regular file, not empty, of none of the
// package's kinds) as the output of a writer of one of the package's kinds,
// in the words of the rule of kinds; nothing where the write may go on. A
// device or FIFO is written through, and a writer of a person's file or of
// text decides by its own question.
std::optional<std::string> person_file_refusal(const std::string& full, kit::FileKind writes) {
    // An export's own check names a person's file with what it is not.
    if (writes == kit::FileKind::person || writes == kit::FileKind::text || writes == kit::FileKind::postscript ||
        writes == kit::FileKind::hpgl)
        return std::nullopt;
    const auto local = kit::resolve_name(full);
    std::error_code ec;
    if (!local || !std::filesystem::is_regular_file(*local, ec)) return std::nullopt;
    if (kit::file_kind(*local) != kit::FileKind::person) return std::nullopt;
    return *local + " is " + kit::kind_words(kit::FileKind::person) + ": nothing was written";
}

// The system's reason at the end of a message ("...: Permission denied").
std::string reason_of(const kit::Status& st) {
    const std::size_t at = st.message.rfind(": ");
    return at == std::string::npos ? st.message : st.message.substr(at + 2);
}

}  // namespace

// A plot file's first record, as the plot-file reader tells one.
bool open_plot_file(const std::string& name, int lun) {
    units::Units& u = run_units();
    units::OpenSpec spec;
    spec.file = name;
    spec.status = units::Status::Old;
    spec.action = units::Action::Read;
    spec.form = units::Form::Unformatted;
    if (!sx_is_file(name) || u.open(lun, spec) != 0) return false;
    std::vector<std::uint8_t> rec;
    const bool plot = u.read_record(lun, rec) == 0 && plot_file_first_record(rec);
    if (plot && u.rewind(lun) == 0) return true;
    u.close(lun);
    return false;
}

void PXFSORT(std::span<std::string> names) { sort_file_names(names); }

void PXFLIST(int top, int column, std::string& pattern, std::int16_t& result) {
    pick_file_from_menu(
        pattern, kPxListLimit, false, column,
        [top](int n) {
            if (top < 0) return MenuPlace{22 - std::min(n, 20), std::min(n, 20)};
            return MenuPlace{std::min(top, 21), std::max(1, std::min(n, 22 - std::min(top, 21)))};
        },
        result);
}

namespace {

// The files a pattern matches, listed beside the prompt for one to be
// chosen; none when the list is left.
std::optional<std::string> pick_listed(std::string_view prompt, const std::string& pattern, const std::string& typed) {
    const int width = static_cast<int>(std::max(sx_trim(prompt).size(), sx_trim(typed).size())) + 13;
    std::string chosen = pattern;
    std::int16_t picked = 2;
    PXFLIST(-1, width, chosen, picked);
    if (picked == 1) return std::nullopt;
    return chosen;
}

}  // namespace

void run_plot_input_dialog(std::string_view prompt, std::string& name, std::string_view defspec,
                           const std::function<FileCheck(std::string&)>& accept, std::int16_t& result) {
    std::string text = expand(name, defspec);
    FileNameDialog d;
    d.ask = [&](std::string& typed) { return sx_ask_file_name(prompt, typed); };
    d.complete = [&](const std::string& typed) { return expand(typed, defspec); };
    d.pick = [&](const std::string& pattern, const std::string& typed) { return pick_listed(prompt, pattern, typed); };
    d.accept = accept;
    d.help_message = "No Help at this level";
    if (run_file_name_dialog(d, text)) {
        name = text;
        result = 2;
    } else {
        result = 1;
    }
}

void PXFNINP(std::string_view prompt, std::string& name, std::string_view defspec, std::int16_t& result) {
    const int lun = ggluns().LunGG;
    run_plot_input_dialog(
        prompt, name, defspec,
        [&](std::string& full) {
            // The file the typed name stands for, found as every program
            // finds one (exact, then without regard to case): what is read
            // later is the file found here.
            const auto found = sx_is_file(full) ? kit::resolve_name(full) : std::nullopt;
            if (!found) {
                SXERR("Can't access \"" + full + "\"");
                return FileCheck::ask_again;
            }
            full = *found;
            if (open_plot_file(full, lun)) return FileCheck::take;
            // A data file for a chart need not be a plot file.
            if (ptflags().Chartmode) return FileCheck::take;
            SXERR(full + " is NOT a ZOLM Plot File");
            return FileCheck::ask_again;
        },
        result);
}

void PXFNOUT(std::string_view prompt, std::string& name, std::string_view defspec, bool qsame, std::int16_t& result,
             kit::FileKind writes) {
    px_output_dialog(prompt, name, defspec, qsame, result, writes, {});
}

void px_export_fnout(std::string_view prompt, std::string& name, std::string_view defspec, bool topost,
                     std::int16_t& result) {
    px_output_dialog(prompt, name, defspec, false, result, topost ? kit::FileKind::postscript : kit::FileKind::hpgl,
                     [topost](const std::string& full) { return gg_export_refusal(full, topost); });
}

void px_output_dialog(std::string_view prompt, std::string& name, std::string_view defspec, bool qsame,
                      std::int16_t& result, kit::FileKind writes, const OutputRefusal& refuse,
                      const OutputQuestion& question) {
    std::string text(sx_trim(name));
    result = 2;
    FileNameDialog d;
    d.ask = [&](std::string& typed) { return sx_ask_file_name(prompt, typed); };
    d.complete = [&](const std::string& typed) { return expand(typed, defspec); };
    // A name with wildcards (the pattern an empty field stands for among
    // them) lists the files it matches, as the input dialog does: the one
    // chosen is checked as a name typed.
    d.pick = [&](const std::string& pattern, const std::string& typed) { return pick_listed(prompt, pattern, typed); };
    d.accept = [&](std::string& full) {
        if (full.empty() || kit::has_wildcards(full)) {
            SXERR("Invalid File Name: " + full);
            return FileCheck::ask_again;
        }
        const std::string plotfile = trimmed(pxglobal().Plotfile);
        if (!qsame && full == plotfile) {
            SXERR("Cannot Save to Plotfile: " + plotfile);
            return FileCheck::ask_again;
        }
        const bool exists = sx_is_file(full);
        // A file held, or of another kind, is said before the question; the
        // package's own files (the start-up file, the work files) are
        // refused by their names, there or not.
        if (const auto refusal = kit::write_refusal(full, writes)) {
            SXERR(*refusal);
            return FileCheck::ask_again;
        }
        // A writer of one of the package's kinds replaces only a file of
        // that kind or an empty one: a person's text is never a plot file.
        if (const auto refusal = person_file_refusal(full, writes)) {
            SXERR(*refusal);
            return FileCheck::ask_again;
        }
        // What the program that writes the file would refuse.
        if (const auto refusal = refuse ? refuse(full) : std::nullopt) {
            SXERR(*refusal);
            return FileCheck::ask_again;
        }
        if (exists) {
            kit::ScreenImage saved{};
            sx_kit().save(saved);
            int answer = 2;
            // The box holds 74 columns: a long name loses its middle, never
            // its own name.
            WXYESNO(question ? question(full) : "Overwrite " + kit::fit_middle(full, kOverwriteRoom) + "?", 18, 20,
                    answer);
            if (answer == 3) return FileCheck::cancel;
            if (answer != 1) {
                SXREDRAW(saved);
                return FileCheck::ask_again;
            }
        }
        if (const kit::Status st = can_write(full, exists); !st) {
            SXERR("Can't create " + full + (st.message.empty() ? std::string() : ": " + reason_of(st)));
            return FileCheck::ask_again;
        }
        return FileCheck::take;
    };
    d.help_message = "No Help at this level";
    if (run_file_name_dialog(d, text)) name = text;
    else result = 1;
}

}  // namespace zolm
