/*
 * Supports the file-name dialogs. list_files runs the kit folder search and sorts the names with a
 * blank-padded shell sort. It keeps each listed name paired with its file, so that
 * FileListing::path can rebuild a full name. choose_listed_file and choose_from_menu show a
 * listing and give back the chosen full name. run_file_name_dialog repeats ask, complete, pick
 * (only for names with wildcards) and accept until a name is taken or the dialog is left.
 * pick_file_from_menu joins listing, messages and menu with a 1/2 result code.
 */
#include "sx/widgets/sxflist.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "flib/runtime/base/filenames.h"
#include "platform/kit/files/folderlist.h"
#include "platform/kit/files/names.h"
#include "platform/kit/widgets/listscroll.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxloop.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

bool sx_is_file(std::string_view name) {
    // Empty names and device names are never files.
    if (name.empty() || kit::is_device_name(name)) return false;
    const auto local = kit::resolve_name(name);
    if (!local) return false;
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(*local, ec);
    // A name that cannot be followed (a loop of links) is no file: whoever
    // asks says why (sx_name_fault).
    return !folder && (!ec || ec == std::errc::no_such_file_or_directory);
}

std::string sx_name_fault(std::string_view name) {
    if (name.empty() || kit::is_device_name(name)) return {};
    const auto local = kit::resolve_name(name);
    if (!local) return {};
    std::error_code ec;
    [[maybe_unused]] const auto st = std::filesystem::status(*local, ec);
    // A name that can be followed, or that names nothing yet, has no fault.
    if (!ec || ec == std::errc::no_such_file_or_directory) return {};
    return ec.message();
}

int sx_ask_file_name(std::string_view prompt, std::string& typed) {
    std::int32_t value = 0;
    int function = 0, key = 0;
    // The field shows 64 columns and takes names up to kit::kMaxPathName characters.
    SXINPSTR(prompt, typed, value, 64, 1, function, key, static_cast<int>(kit::kMaxPathName));
    return function;
}
namespace {

// Blank-padded comparison: true when a sorts after b.
bool after(std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        // Shorter strings compare as if padded with blanks. "AB." sorts after "AB" because '.' is
        // above ' ', while "A" and "A " are equal, which returns false and leaves their order
        // unchanged.
        if (x != y) return x > y;
    }
    return false;
}

// The diminishing-increment insertion sort over items, by the name each
// one is listed under.
template <class T, class Name>
void shell_sort(std::span<T> items, Name name) {
    const std::size_t n = items.size();
    // For n = 10 the gaps are 4, 2 and 1. The last pass with gap 1 is a plain insertion sort,
    // which guarantees the order. n = 0 runs no pass.
    for (std::size_t gap = (n + 2) / 3; gap > 0; gap /= 2) {
        for (std::size_t i = gap; i < n; ++i) {
            T moving = std::move(items[i]);
            std::size_t j = i;
            for (; j >= gap && after(name(items[j - gap]), name(moving)); j -= gap)
                items[j] = std::move(items[j - gap]);
            items[j] = std::move(moving);
        }
    }
}

// A three-column count as the notes show it; asterisks when it does not fit.
std::string count3(int n) {
    // From -99 to 999 every value fits in three columns, right-aligned by "%3d".
    if (n < -99 || n > 999) return "***";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%3d", n);
    return buf;
}

}  // namespace

FileListing list_files(std::string_view pattern, int limit, bool mark_bare) {
    FileListing out;
    std::string drive, directory, name, type;
    FNSPLIT(pattern, drive, directory, name, type);
    out.prefix = std::string(sx_trim(drive)) + std::string(sx_trim(directory));

    struct Entry {
        std::string name, file;
    };
    std::vector<Entry> kept;
    kit::FolderList folder =
        kit::list_folder(sx_trim(pattern), {.limit = static_cast<std::size_t>(std::max(limit, 0))});
    // found counts every match, including those beyond the limit, capped at INT_MAX.
    out.found = static_cast<int>(std::min<std::size_t>(folder.found, INT_MAX));
    for (kit::ListedFile& f : folder.files) {
        std::string shown = std::move(f.shown);
        if (mark_bare && shown.find('.') == std::string::npos) shown += '.';
        // Each name is kept with its file in one Entry, so sorting by name moves both together.
        kept.push_back({std::move(shown), std::move(f.name)});
    }
    shell_sort(std::span<Entry>(kept), [](const Entry& e) -> std::string_view { return e.name; });
    for (Entry& e : kept) {
        out.names.push_back(std::move(e.name));
        out.files.push_back(std::move(e.file));
    }
    return out;
}

void sort_file_names(std::span<std::string> names) {
    shell_sort(names, [](const std::string& s) -> std::string_view { return s; });
}

std::string no_files_message(std::string_view pattern) { return "No files matching " + std::string(sx_trim(pattern)); }

std::string files_found_note(int found, int limit) {
    if (limit <= 0 || found <= limit) return {};
    // For example, files_found_note(120, 75) gives "120 files found.  Only first 75 listed.",
    // where count3(75) supplies the blank before 75.
    return count3(found) + " files found.  Only first" + count3(limit) + " listed.";
}

std::optional<std::string> choose_listed_file(const FileListing& listing, const FileListLook& look) {
    const int n = static_cast<int>(listing.names.size());
    if (n == 0) return std::nullopt;
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    // Cursor visibility is saved so it can be put back after the list.
    const bool cursor = scr.cursor_visible();
    scr.show_cursor(false);

    // At least one row is shown, and the width is kept between 1 and 80 columns.
    const int rows = std::max(look.rows, 1);
    const int width = std::clamp(look.width, 1, 80);
    kit::ListScroll at{n, rows};
    auto draw = [&] {
        if (look.frame) look.frame();
        for (int r = 0; r < rows; ++r) {
            const int i = at.top + r;
            // Every row is redrawn at full width, so stale text is blanked. Rows past the last
            // name use look.fill.
            std::string line(static_cast<std::size_t>(width), ' ');
            std::int32_t attr = look.fill;
            if (i < n) {
                const std::string& t = listing.names[static_cast<std::size_t>(i)];
                // A name is cut to fit: to width when centred, or to width - 1 after the leading
                // blank. With width 14, a centred "ABC.TXT" (7 characters) starts at column (14 -
                // 7) / 2 = 3.
                const int len = std::min<int>(static_cast<int>(t.size()), width - (look.centre ? 0 : 1));
                const int col = look.centre ? (width - len) / 2 : 1;
                line.replace(static_cast<std::size_t>(col), static_cast<std::size_t>(len), t, 0,
                             static_cast<std::size_t>(len));
                attr = i == at.current ? look.highlight : look.normal;
            }
            sx_put(look.top + r, look.left, line, attr);
        }
    };
    // A key that moves nothing sounds the bell.
    auto moved = [&](bool yes) {
        if (!yes) scr.beep();
        // The list is redrawn whether or not the highlight moved.
        return SxStep::redraw;
    };
    auto on_key = [&](const SxKey& k) {
        switch (k.function) {
            case fn::kEnter:
                return SxStep::leave;
            case fn::kUp:
                return moved(at.up());
            case fn::kDown:
                return moved(at.down());
            case fn::kPgUp:
                return moved(at.page_up());
            case fn::kPgDn:
                return moved(at.page_down());
            case fn::kHome:
                return moved(at.home());
            case fn::kEnd:
                return moved(at.end());
            default:
                scr.beep();
                return SxStep::keep;
        }
    };
    const SxLoopEnd end = sx_modal(draw, on_key, {.clear_message = true});
    scr.restore(saved);
    scr.show_cursor(cursor);
    // Escape gives nothing, but only after the screen and cursor are restored.
    if (end.escaped) return std::nullopt;
    return listing.path(static_cast<std::size_t>(at.current));
}

std::optional<std::string> choose_from_menu(const FileListing& listing, int row, int col, int nrows,
                                            std::int32_t colour) {
    const int n = static_cast<int>(listing.names.size());
    if (n == 0) return std::nullopt;
    // Every entry is selectable, and no entry has a key of its own.
    const std::vector<int> hot(listing.names.size(), 1), keys(listing.names.size(), -1);
    int current = 1, function = 0, key = 0;
    WXTMENU(listing.names, n, hot, keys, false, false, row, col, nrows, 1, colour, {}, 0, current, function, key);
    // current is 1-based; a value outside 1..n gives nothing.
    if (function == fn::kEscape || current < 1 || current > n) return std::nullopt;
    return listing.path(static_cast<std::size_t>(current - 1));
}

bool run_file_name_dialog(const FileNameDialog& dialog, std::string& name) {
    // The text typed is kept across rounds, so each new question offers the last typing.
    std::string typed = name;
    for (;;) {
        const int f = dialog.ask(typed);
        if (f == fn::kEscape) return false;
        if (QISHELP(f)) {
            if (!dialog.help_message.empty()) SXERR(dialog.help_message);
            continue;
        }
        std::string text = dialog.complete ? dialog.complete(typed) : typed;
        // Only a name that still holds wildcards after completion goes to pick.
        if (dialog.pick && kit::has_wildcards(text)) {
            kit::ScreenImage saved{};
            sx_kit().save(saved);
            const std::optional<std::string> chosen = dialog.pick(text, typed);
            SXREDRAW(saved);
            // An empty pick means no match or a cancelled list, so the question is asked again.
            if (!chosen) continue;
            // A picked name goes straight to accept without being completed again.
            text = *chosen;
        }
        // accept may change text; ask_again loops with the typing kept.
        const FileCheck check = dialog.accept ? dialog.accept(text) : FileCheck::take;
        if (check == FileCheck::cancel) return false;
        if (check == FileCheck::take) {
            name = text;
            return true;
        }
    }
}

void pick_file_from_menu(std::string& pattern, int limit, bool mark_bare, int col,
                         const std::function<MenuPlace(int)>& place, std::int16_t& result) {
    // The result stays 1 unless a name is chosen.
    result = 1;
    const FileListing listing = list_files(pattern, limit, mark_bare);
    if (listing.names.empty()) {
        SXERR(no_files_message(pattern));
        return;
    }
    if (const std::string note = files_found_note(listing.found, limit); !note.empty()) SXERR(note);
    const MenuPlace at = place(static_cast<int>(listing.names.size()));
    // The column is kept between 0 and 78; place gets the name count to set the menu's first row
    // and height.
    const auto chosen = choose_from_menu(listing, at.first, std::clamp(col, 0, 78), at.rows, sxscreen().attr(kMenu));
    if (!chosen) return;
    pattern = *chosen;
    result = 2;
}

}  // namespace zolm
