// The core of the file-name dialogs: the files a DOS pattern matches, kept
// and sorted as the dialogs list them; a scrolled list to choose one from;
// and the round of a dialog (ask for a name, list the matches of a name
// with wildcards, check the name, ask again). Places, headings, colours,
// prompts and checks are the caller's, so each dialog keeps its own screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// Whether an existing file (not a directory or device) has that name.
bool sx_is_file(std::string_view name);
// Why the name cannot be followed to a file (a loop of symbolic links: the
// system's words for it), or empty when it can or names nothing yet.
std::string sx_name_fault(std::string_view name);
// The name field of the file-name dialogs: the prompt box of SXINPSTR, 60
// columns shown over a name of up to kit::kMaxPathName characters; the
// function that ended it.
int sx_ask_file_name(std::string_view prompt, std::string& typed);

// The files a pattern matched.
struct FileListing {
    std::string prefix;              // drive and directory of the pattern
    std::vector<std::string> names;  // the names as listed, sorted
    std::vector<std::string> files;  // the file each listed name stands for
    int found = 0;                   // every match, kept or not
    // The full name of listed entry i: the prefix and the file's own name.
    std::string path(std::size_t i) const { return prefix + files[i]; }
};

// Lists the files (not directories) matching pattern, a file name
// whose last component may hold "*" and "?", through the kit's directory
// search: the first limit matches in the order the search delivers them
// (limit 0: all), a name without "." listed with "." appended when
// mark_bare is set (so that completing it adds no default type), sorted
// by sort_file_names. The prefix is the pattern's drive and directory.
FileListing list_files(std::string_view pattern, int limit, bool mark_bare);

// Sorts names into ascending character order, shorter names compared as
// if padded with blanks: a diminishing-increment insertion sort (first
// increment (n + 2) / 3, then halved down to 1).
void sort_file_names(std::span<std::string> names);

// "No files matching " and the pattern without trailing blanks.
std::string no_files_message(std::string_view pattern);
// "120 files found.  Only first 75 listed." when more files were found than
// the limit lets the list keep; empty otherwise.
std::string files_found_note(int found, int limit);

// Where and in what colours a list is shown. frame draws what surrounds
// the items (box, headings, help lines) before the item rows are drawn.
struct FileListLook {
    int top = 0, left = 0;                             // screen row and column of the first item row
    int rows = 1;                                      // item rows shown at a time
    int width = 14;                                    // columns of an item row
    std::int32_t normal = 0, highlight = 0, fill = 0;  // an item, the highlighted one, a row without an item
    bool centre = false;                               // items centred in the row, else after one blank
    std::function<void()> frame;
};

// Shows a listing and lets the user choose, the first name highlighted:
// Up and Down move by one (scrolling at the edge of the rows), PgUp and
// PgDn move a page with the highlight keeping its row as far as the list
// scrolls (kit::ListScroll), Home and End go to the first and last name; a key that moves nothing, and any
// other key, sounds the bell. Enter gives the chosen full name, Escape nothing. The screen is
// restored afterwards. An empty listing gives nothing at once.
std::optional<std::string> choose_listed_file(const FileListing& listing, const FileListLook& look);

// Shows a listing as a text menu (WXTMENU): nrows rows at a time from
// screen row row, at column col, in colour, the first name highlighted.
std::optional<std::string> choose_from_menu(const FileListing& listing, int row, int col, int nrows,
                                            std::int32_t colour);

// The list of the file-name dialogs' list functions: the files pattern
// matches (at most limit, mark_bare as for list_files) shown as a text menu
// at column col, its first row and row count given by place for the number
// of names; "No files matching ..." or a cancelled menu give result 1,
// a choice replaces pattern and gives result 2. A longer match than the
// limit keeps is noted on the message line.
struct MenuPlace {
    int first = 0, rows = 1;
};
void pick_file_from_menu(std::string& pattern, int limit, bool mark_bare, int col,
                         const std::function<MenuPlace(int)>& place, std::int16_t& result);

// A dialog's verdict on a name: take it, ask for another, or leave the
// dialog without a name (as a Cancel button does).
enum class FileCheck { take, ask_again, cancel };

// The parts of a file-name dialog that differ from caller to caller.
struct FileNameDialog {
    // Required: lets the user edit the name in the caller's field; returns
    // the editor function that ended the edit (Escape leaves the dialog).
    std::function<int(std::string& typed)> ask;
    // Completes a typed name (from the caller's default drive, directory and type);
    // none: the name as typed.
    std::function<std::string(const std::string& typed)> complete;
    // Shows the matches of a completed name with wildcards and returns the
    // chosen full name, or nothing to ask again (it shows its own message
    // when nothing matches); typed is the name as typed. None: a name with
    // wildcards goes to accept like any other.
    std::function<std::optional<std::string>(const std::string& pattern, const std::string& typed)> pick;
    // Checks a name, typed and completed or picked from the list (and may
    // change it); before asking again it shows why. None: every name is
    // taken.
    std::function<FileCheck(std::string& name)> accept;
    // Shown on the message line after a help key; the name is asked again.
    std::string help_message;
};

// Runs a dialog with name offered in the field: true with the name taken,
// false after Escape or a cancel (name unchanged). The screen is saved before the
// list is shown and redrawn (SXREDRAW) after it. A name picked from the
// list is the file's own full name and is not completed again.
bool run_file_name_dialog(const FileNameDialog& dialog, std::string& name);

}  // namespace zolm
