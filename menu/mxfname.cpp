#include "menu/mxfname.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/writepath.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxflist.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

constexpr int kListLimit = 75;

std::string expand(std::string_view typed, std::string_view defspec) {
    std::string out;
    FNEXPAND(sx_trim(typed), sx_trim(defspec), out);
    return std::string(sx_trim(out));
}

// A file's name without its directory, as the message line shows it.
std::string shown_base(const std::string& name) { return name.substr(name.find_last_of("/\\") + 1); }

// Why a new listing in place of the existing file path is not begun: the
// old one is emptied before the run writes, so a run that cannot write its
// listing whole would leave neither. Its size cannot be known before it
// runs; it is taken as the old one's and a margin, and that must fit in
// what the disk has free once the old one is emptied (the blocks it holds
// come free, which may be more than its size), and under a limit on the
// size of a file this program writes. The words say what was wanted and
// what there is: the room free rounded down, the room wanted rounded up.
// Nothing when it fits (or path is no regular file).
std::optional<std::string> no_room_for_new_listing(const std::string& path) {
    constexpr unsigned long long kMargin = 64 * 1024;
    struct stat st {};
    struct statvfs fs {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::statvfs(path.c_str(), &fs) != 0)
        return std::nullopt;
    const auto kb = [](unsigned long long bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; };
    const auto old = static_cast<unsigned long long>(st.st_size);
    const unsigned long long wanted = old + kMargin;
    const unsigned long long free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize +
                                    static_cast<unsigned long long>(st.st_blocks) * 512;
    const std::string why = " wanted (the old listing's size and " + kb(kMargin) + " more)";
    if (free < wanted)
        return "too little room for a new listing: " + std::to_string(free / 1024) +
               " KB free with the old one emptied, " + kb(wanted) + why;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted)
        return "too little room for a new listing: no file may grow past " + std::to_string(limit.rlim_cur) +
               " bytes, " + kb(wanted) + why;
    return std::nullopt;
}

}  // namespace

void MXFSORT(std::span<std::string> names) { sort_file_names(names); }

void MXFLIST(int top, int column, std::string& pattern, std::int16_t& result) {
    pick_file_from_menu(
        pattern, kListLimit, true, column,
        [top](int n) {
            const int last = std::min(22, top + n);
            const int first = std::max(11, last - n + 1);
            return MenuPlace{first, std::max(1, last - first + 1)};
        },
        result);
}

void MXFNINP(std::string& name, std::string_view defspec, int top, int column, std::int16_t& result) {
    std::string text = expand(name, defspec);
    if (kit::has_wildcards(text)) {
        kit::ScreenImage saved{};
        sx_kit().save(saved);
        const int w = column + static_cast<int>(sx_trim(name).size()) + 2;
        MXFLIST(top, w, text, result);
        SXREDRAW(saved);
        if (result == 1) return;
        // A picked name is the file's own full name: it is not completed
        // again, which would give a name without a type the default one.
    }
    if (sx_is_file(text)) {
        // The file on disk the name stands for, as the run will read it.
        name = kit::resolve_name(text).value_or(text);
        result = 2;
        return;
    }
    const std::string why = sx_name_fault(text);
    if (!why.empty()) SXERR("\"" + shown_base(text) + "\": " + why);
    else SXERR("Can't access \"" + text + "\"");
    result = 1;
}

void mx_output_check(std::string& name, std::string_view defspec, int row, int column, std::int16_t& result,
                     bool& overwrite, std::string_view nothing, int output_mode) {
    const std::string none = ": " + std::string(nothing);
    const std::string text = expand(name, defspec);
    result = 2;
    overwrite = false;
    if (text.empty() || kit::has_wildcards(text)) {
        SXERR("Invalid File Name: " + std::string(sx_trim(name)));
        result = 1;
        return;
    }
    // A data file of data entry (any of NAME.DCH, .KIA, .DAK, .BAK beside a
    // NAME.DCH) is never a listing's place, whether it is there yet or not.
    if (kit::device_name(text).kind == kit::DeviceKind::none) {
        const auto local = kit::local_name(text);
        if (local && kit::family_head(*local)) {
            SXERR("Output " + shown_base(text) + " is a ki data file" + none + ", the file is unchanged.");
            result = 1;
            return;
        }
    }
    // The package's own files (a folder's configuration, the run's log and
    // lock, the work files, the shipped files) are no output, there or not.
    if (kit::device_name(text).kind == kit::DeviceKind::none) {
        if (const auto own = kit::own_file(text, kit::FileKind::listing)) {
            SXERR("Output " + shown_base(text) + " is " + *own + none + ".");
            result = 1;
            return;
        }
    }
    if (const std::string why = sx_name_fault(text); !why.empty()) {
        SXERR("Output " + shown_base(text) + ": " + why + none + ".");
        result = 1;
        return;
    }
    // The one name from here on: the file on disk the name stands for (the
    // exact name first, then one that matches without regard to case, as
    // the run reads names), else the name as given. The question names
    // it, Overwrite empties it (its mode and links kept) and the run writes
    // or appends to it.
    const std::optional<std::string> disk = kit::device_name(text).kind == kit::DeviceKind::none && sx_is_file(text)
                                                ? kit::resolve_name(text)
                                                : std::nullopt;
    if (disk) {
        // A listing goes only onto a listing or a person's text: a file of
        // another of the package's kinds is refused, whatever the mode.
        // The message line holds 79 characters: the name and the kind.
        // A data file of data entry reached through a link or under another
        // name is said as by its own name.
        if (kit::kind_refusal(*disk, *disk, kit::FileKind::listing)) {
            // One of the package's own files reached through a link is said
            // as what it is.
            if (const auto own = kit::own_file(kit::hold_target(*disk), kit::FileKind::listing)) {
                SXERR("Output " + shown_base(*disk) + " is " + *own + none + ".");
                result = 1;
                return;
            }
            const kit::FileKind kind = kit::file_kind(*disk);
            if (!kit::is_being_read(*disk) && kind == kit::FileKind::data_file)
                SXERR("Output " + shown_base(*disk) + " is a ki data file" + none + ", the file is unchanged.");
            else
                SXERR("Output " + shown_base(*disk) + " is " +
                      (kit::is_being_read(*disk) ? "the file being read" : kit::kind_words(kind)) +
                      ": it is unchanged.");
            result = 1;
            return;
        }
        // A listing another run writes, or a file another program holds
        // under any name, is said before the question or the overwrite:
        // it is left as it is and its holder named. (Appended to, it is
        // the run's own wait that waits for it.)
        const auto holder = output_mode == 2 ? std::nullopt : kit::find_holder(*disk);
        if (holder) {
            SXERR("Output " + shown_base(*disk) + " is in use by " +
                  kit::holder_words(holder->process, holder->program) + none + ", it is unchanged.");
            result = 1;
            return;
        }
        const int col = column >= 0 ? column + static_cast<int>(sx_trim(name).size()) + 2 : -1;
        int answer = 1;
        switch (output_mode) {
            case 2:
                answer = 2;
                break;
            case 3:
                answer = 1;
                break;
            default:  // "Prompt"
                MXOVWRIT(kit::local_to_typed(*disk), row, col, answer);
                break;
        }
        overwrite = answer == 1;
        if (answer == 3) result = 1;
    }
    if (result != 1) name = disk ? *disk : text;
}

void MXFNOUT(std::string& name, std::string_view defspec, int row, int column, std::int16_t& result) {
    bool overwrite = false;
    mx_output_check(name, defspec, row, column, result, overwrite, "nothing ran", pcstuff().SETRUN[4]);
    if (result == 1) return;
    // A listing the run appends to keeps its old text whatever the run
    // can write: an addition the disk or a limit cuts short is taken back
    // when the run closes it, and the run says why.
    if (!overwrite) return;
    // The run appends its listing to the file: the old one is emptied in
    // place (its mode and links kept), only under its hold, and only when
    // its disk has room for a new listing, so that a full disk leaves the
    // old listing whole rather than neither.
    kit::WorkLock lock;
    kit::WriteRule rule;
    rule.writes = kit::FileKind::listing;
    if (const kit::WriteHold held = kit::hold_for_write(lock, name, rule); !held) {
        // A file refused for what it is (one of the package's own, reached
        // through a link) is said as such: nobody holds it.
        const auto own = held.wrong_kind ? kit::own_file(kit::hold_target(name), kit::FileKind::listing) : std::nullopt;
        if (own) SXERR("Output " + shown_base(name) + " is " + *own + ": nothing ran, it is unchanged.");
        else if (held.wrong_kind) SXERR(held.message);
        else
            SXERR("Output " + shown_base(name) + " is in use by " +
                  kit::holder_words(held.holder ? held.holder->process : 0, held.holder ? held.holder->program : "") +
                  ": nothing ran, it is unchanged.");
        result = 1;
    } else if (const auto full = no_room_for_new_listing(name)) {
        SXERR("Output " + shown_base(name) + ": " + *full + ": nothing ran, it is unchanged.");
        result = 1;
    } else if (const kit::Status st = kit::truncate_held(lock, name); !st.ok) {
        SXERR(st.message);
        result = 1;
    }
}

void MXOVWRIT(std::string_view name, int row, int column, int& answer) {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage before{};
    kit::ScreenImage image{};
    scr.save(before);
    scr.save(image);
    scr.draw_into(image);

    const std::string_view n = sx_trim(name);
    const int w = std::min(std::max(static_cast<int>(n.size()) + 28, 33), 77);
    const int bottom = std::clamp(row + 4, 5, 24);
    const int top = bottom - 5;
    int right = column < 0 ? 40 + (w + 1) / 2 : column + w + 1;
    right = std::clamp(right, w + 2, 79);
    const int left = right - w - 2;
    scr.define_window(wunit::kYesNo, top, left, bottom, right, static_cast<std::uint8_t>(sxscreen().attr(kMenu)),
                      kit::kFrameSingle);
    scr.clear_window(wunit::kYesNo);
    scr.write_at(wunit::kYesNo, 0, 0, " Output file " + std::string(n) + " already exists.");

    static const std::array<std::string, 3> kButtons = {"Overwrite", "Append to", "Cancel"};
    // Overwrite empties the old file: only a key typed on seeing the
    // question answers it.
    const int chosen = ask_buttons(wunit::kYesNo, image, before, kButtons, 1, 2, AnsweredBy::key_after_shown);
    answer = chosen == 0 ? 3 : chosen;
}

}  // namespace zolm
