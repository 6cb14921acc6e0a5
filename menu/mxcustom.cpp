#include "menu/mxcustom.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "menu/mx2.h"
#include "menu/mxcolor.h"
#include "menu/mxformmove.h"
#include "menu/mxsetval.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxlines.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxloop.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

constexpr int kFormWindow = 112;
constexpr int kTop = 1, kLeft = 0, kBottom = 24, kRight = 79;

// Field numbers (0-based): a directory and a type on each of the five file
// rows, the printer, the seven colour cells and the save field.
constexpr int kFileFields = 10, kPrinter = 10, kFirstColour = 11, kSave = 18, kFields = 19;
constexpr int kPlotRow = 3;  // the file row whose values are kept as typed

constexpr int kDirColumn = 23, kDirShown = 40;
constexpr int kTypeColumn = 65, kTypeWidth = 4;
constexpr int kColourRow = 16, kFirstColourColumn = 18, kColourStep = 8;
constexpr int kSaveRow = 19, kSaveMargin = 23;
constexpr int kNoteRow = 17;  // the file the form writes

constexpr std::array<const char*, 5> kFileLabels = {
    "Program Work Files  :", "Program Input Files :", "Program Output Files:", "Plot Files          :",
    "Program Data Files  :"};
constexpr std::array<const char*, 5> kFileHelp = {"SCRPATH ", "INPPATH ", "OUTPATH ", "PLTPATH ", "DATAPATH"};
constexpr std::array<const char*, 7> kSamples = {"Text ", "Mark ", "Menus", "Mbrit", "Mflip", "Stat ", "Error"};

int file_row(int file) { return 2 + 2 * file; }
constexpr int kPrinterRow = 13;
constexpr const char* kPrinterLabel = "Printer Port        :";
constexpr const char* kColourLabel = "Screen Colors :";
constexpr const char* kSaveLabel = "Save These Settings :";

// The help word of a field.
std::string help_word(int field) {
    if (field < kFileFields) return kFileHelp[static_cast<std::size_t>(field / 2)];
    if (field == kPrinter) return "PRNPORT ";
    if (field < kSave) return "COLORS  ";
    return "SAVEDEF ";
}

// The row of a field and the label the row carries.
int field_row(int field) {
    if (field < kFileFields) return file_row(field / 2);
    if (field == kPrinter) return kPrinterRow;
    return field < kSave ? kColourRow : kSaveRow;
}
const char* row_label(int field) {
    if (field < kFileFields) return kFileLabels[static_cast<std::size_t>(field / 2)];
    if (field == kPrinter) return kPrinterLabel;
    return field < kSave ? kColourLabel : kSaveLabel;
}

// The form's own copy of the directories, types and printer.
struct Values {
    std::array<std::string, kFileFields> files;  // directory, type per file row
    std::string printer;

    void load() {
        const PCSTUFF& s = pcstuff();
        const PCSTUFX& x = pcstufx();
        files = {trimmed(s.SCRPATH), trimmed(s.SCRTYPE), trimmed(s.INPPATH), trimmed(s.INPTYPE), trimmed(s.OUTPATH),
                 trimmed(s.OUTTYPE), trimmed(s.PLTPATH), trimmed(s.PLTTYPE), trimmed(x.DATPATH), trimmed(x.DATTYPE)};
        printer = trimmed(s.PRINTER);
    }
    void store() const {
        PCSTUFF& s = pcstuff();
        PCSTUFX& x = pcstufx();
        put_text(s.SCRPATH, files[0]);
        put_text(s.SCRTYPE, files[1]);
        put_text(s.INPPATH, files[2]);
        put_text(s.INPTYPE, files[3]);
        put_text(s.OUTPATH, files[4]);
        put_text(s.OUTTYPE, files[5]);
        put_text(s.PLTPATH, files[6]);
        put_text(s.PLTTYPE, files[7]);
        put_text(x.DATPATH, files[8]);
        put_text(x.DATTYPE, files[9]);
        put_text(s.PRINTER, printer);
    }
    std::string& of(int field) { return field == kPrinter ? printer : files[static_cast<std::size_t>(field)]; }
};

// Why the editor could not keep its work file in folder (a stored
// directory, "/" at its end): it is not there, it is no folder, or it may
// not be written. Empty when it can.
std::string work_folder_fault(const std::string& folder) {
    // The name without its "/": a file of that name is no folder.
    const std::string bare = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    struct stat st {};
    if (::stat(bare.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return "Work folder " + folder + " does not exist: not taken";
        return "Work folder " + folder + " cannot be reached (" + std::strerror(err) + "): not taken";
    }
    if (!S_ISDIR(st.st_mode)) return "Work folder " + folder + " is not a folder: not taken";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "Work folder " + folder + " cannot be written (" + std::strerror(errno) + "): not taken";
    return {};
}

// The typed text of a file or printer field brought to its stored form;
// the message shown (the value kept) when it cannot be stored, else empty.
std::string accept_typed(int field, const std::string& typed, std::string& value) {
    const bool directory = field < kFileFields && field % 2 == 0;
    if (field < kFileFields && field / 2 == kPlotRow) {
        value = typed;  // the plot directory and type are kept as typed
        return {};
    }
    std::string stored;
    const bool ok = field == kPrinter ? mx_setting_name(typed, kTypeWidth, stored)
                    : directory       ? mx_setting_dir(typed, stored)
                                      : mx_setting_type(typed, stored);
    std::string why;
    if (!ok) why = (directory || field == kPrinter ? "Invalid File Name: " : "Invalid File Type: ") + typed;
    // The editor makes its work file in the work folder: one it cannot
    // make a file in would leave it without its text.
    else if (field == 0 && !stored.empty()) why = work_folder_fault(stored);
    if (!why.empty()) {
        SXERR(why);
        return why;
    }
    value = stored;
    return {};
}

// The editor's work file follows the scratch directory and type, so that
// the text it keeps (lines not yet saved among them) is found again at the
// editor's next start. A work file already under the new name is left as
// it is, and so is the old one: the message says where the old text stays.
void follow_work_file(const std::string& from, const std::string& to) {
    if (from == to || !kit::file_exists(from)) return;
    const std::string stays = "The editor's text stays in " + from + ": ";
    if (kit::file_exists(to)) {
        SXERR(stays + to + " is there already");
        return;
    }
    if (const kit::Status moved = kit::rename_file(from, to); !moved) SXERR(stays + moved.message);
}

}  // namespace

void MXCUSTOM(std::int16_t& cancelled) {
    SXSCREEN& x = sxscreen();
    kit::Screen& scr = sx_kit();
    const auto kept_colours = x.WXattr;
    Values values;
    values.load();
    int answer = 1;
    // A value the form refused is said again when the form ends with its
    // settings saved: the message of the typing is gone with the next key.
    std::array<std::string, kSave> refused;

    const auto colour_column = [](int field) { return kFirstColourColumn + kColourStep * (field - kFirstColour); };
    const auto save_buttons = [&](int mode, int& function, int& key) {
        mx_save_buttons(kFormWindow, kSaveRow, kSaveMargin, mode, answer, function, key);
    };
    const auto draw = [&] {
        const std::int32_t menu = x.attr(kMenu);
        const std::int32_t field = WXFLIP(menu);
        scr.define_window(kFormWindow, kTop, kLeft, kBottom, kRight, static_cast<std::uint8_t>(menu),
                          kit::kFrameSingle);
        scr.clear_window(kFormWindow);
        TITLE(kFormWindow, "ZOLM Program Default Values", 0, 1, 0);
        WXBLDW(kFormWindow, 1, 1, "File", 0);
        WXBLDW(kFormWindow, 1, kDirColumn, "Pathname", 0);
        WXBLDW(kFormWindow, 1, kTypeColumn, "Filetype", 0);
        for (int f = 0; f < 5; ++f) {
            const auto i = static_cast<std::size_t>(f);
            std::string dir = values.files[2 * i].substr(0, kDirShown);
            dir.resize(kDirShown, ' ');
            std::string type = values.files[2 * i + 1];
            type.resize(kTypeWidth, ' ');
            WXBLDW(kFormWindow, file_row(f), 1, kFileLabels[i], 0);
            WXBLDW(kFormWindow, file_row(f), kDirColumn, dir, field);
            WXBLDW(kFormWindow, file_row(f), kTypeColumn, type, field);
        }
        std::string printer = values.printer;
        printer.resize(kTypeWidth, ' ');
        WXBLDW(kFormWindow, kPrinterRow, 1, kPrinterLabel, 0);
        WXBLDW(kFormWindow, kPrinterRow, kDirColumn, printer, field);
        WXBLDW(kFormWindow, kColourRow, 1, kColourLabel, 0);
        for (int c = kFirstColour; c < kSave; ++c)
            WXBLDW(kFormWindow, kColourRow, colour_column(c), kSamples[static_cast<std::size_t>(c - kFirstColour)],
                   x.WXattr[static_cast<std::size_t>(c - kFirstColour)]);
        WXBLDW(kFormWindow, kNoteRow, 1, mx_config_file_note(kRight - kLeft - 3), 0);
        WXBLDW(kFormWindow, kSaveRow, 1, kSaveLabel, 0);
        int function = 0, key = 0;
        save_buttons(4, function, key);
        WXBLDW(kFormWindow, kBottom - kTop - 2, 1, "Press F1 for Context-Sensitive Help", 0);
    };
    draw();

    for (int i = 0;;) {
        int function = 0, key = 0;
        mx_focus_label(kFormWindow, field_row(i), row_label(i), true);
        if (i < kSave && i >= kFirstColour) {
            // A colour cell takes one key: Enter opens the picker, any
            // other key moves. A pointer before the cell shows which of
            // the seven holds the focus.
            WXBLDW(-kFormWindow, kColourRow, colour_column(i) - 1, "\x10", 0);
            scr.set_window_cursor(kFormWindow, kColourRow, colour_column(i));
            scr.show_cursor(true);
            const SxLoopEnd end = sx_modal(nullptr, [](const SxKey&) { return SxStep::leave; });
            WXBLDW(-kFormWindow, kColourRow, colour_column(i) - 1, " ", 0);
            function = end.escaped ? fn::kEscape : end.key.function;
            key = end.key.code;
        } else if (i < kSave) {
            const bool type = i < kFileFields && i % 2 == 1;
            const int row = i < kFileFields ? file_row(i / 2) : kPrinterRow;
            const int column = i < kFileFields && type ? kTypeColumn : kDirColumn;
            const int shown = i < kFileFields && !type ? kDirShown : kTypeWidth;
            std::string& value = values.of(i);
            // A directory's field shows its columns of a name of any length.
            const int hold = shown == kDirShown ? static_cast<int>(kit::kMaxPathName) : shown;
            std::string text = value.substr(0, static_cast<std::size_t>(hold));
            int len = static_cast<int>(text.size());
            text.resize(std::max(text.size(), static_cast<std::size_t>(shown)), ' ');
            WXINPUT(kFormWindow, row, column, shown, WXFLIP(x.attr(kMenu)), text, len, 1, function, key, hold);
            const std::string typed(sx_trim(text.substr(0, static_cast<std::size_t>(std::clamp(len, 0, hold)))));
            // A field left as it was shown keeps its value as the file
            // gave it: only a typed change is brought to the stored form.
            const bool changed = typed != sx_trim(value.substr(0, static_cast<std::size_t>(hold)));
            if (function != fn::kEscape && changed && !typed.empty())
                refused[static_cast<std::size_t>(i)] = accept_typed(i, typed, value);
            if (function != fn::kEscape && changed && typed.empty()) {
                value.clear();
                refused[static_cast<std::size_t>(i)].clear();
            }
            draw();
        } else {
            save_buttons(5, function, key);
        }
        mx_focus_label(kFormWindow, field_row(i), row_label(i), false);
        if (function == fn::kEnter && i >= kFirstColour && i < kSave) {
            // The picked colour shows at once: the windows are defined
            // again in it and the form redrawn.
            const int number = i - kFirstColour + 1;
            std::int32_t attribute = x.WXattr[static_cast<std::size_t>(number - 1)];
            int status = 0;
            MXCOLOR(attribute, number, status);
            if (status == 2) {
                x.WXattr[static_cast<std::size_t>(number - 1)] = attribute;
                sx_define_windows();
            }
            draw();
            continue;
        }
        const FormStep step = mx_form_step(SettingsForm::custom, function, key, help_word(i), i, kFields);
        if (step == FormStep::cancelled) answer = 3;
        if (step == FormStep::cancelled || step == FormStep::answered) break;
    }

    cancelled = answer == 3 ? 1 : 0;
    if (answer != 1) {
        x.WXattr = kept_colours;
        sx_define_windows();
        SXERR("Configuration file not changed.");
        return;
    }
    const std::string work_file = sx_work_name();
    values.store();
    mx_store_configuration();
    follow_work_file(work_file, sx_work_name());
    // Each refused value in one message (one the writing left is not
    // covered): a second message would hide the first.
    std::string again;
    for (const std::string& why : refused)
        if (!why.empty()) again += (again.empty() ? "" : "; ") + why;
    if (!again.empty() && sx_unread_message().empty()) SXERR(again);
}

}  // namespace zolm
