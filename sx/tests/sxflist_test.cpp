#include "sx/widgets/sxflist.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "flib/runtime/base/filenames.h"
#include "platform/kit/files/names.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"
#include "sx/widgets/sxmenu.h"

namespace sx_test {
namespace {

std::vector<std::string> numbered(int n, const std::string& type) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + type);
    return v;
}

TEST(SxFileListing, KeepsCountsMarksAndSorts) {
    TempFiles t({"b.inp", "A.inp", "Z.INP", "c.dat", "README", "_x.inp"});
    std::filesystem::create_directory(t.dir + "/sub.inp");  // directories are not listed

    FileListing l = list_files(t.dir + "/*.inp", 75, true);
    EXPECT_EQ(l.prefix, t.dir + "/");
    EXPECT_EQ(l.found, 4);
    // Character order: capitals before small letters, "_" between them.
    EXPECT_EQ(l.names, (std::vector<std::string>{"A.inp", "Z.INP", "_x.inp", "b.inp"}));
    EXPECT_EQ(l.path(1), t.dir + "/Z.INP");

    // The cut takes the first names the search delivers ("_x.inp", "A.inp",
    // "b.inp", "Z.INP" without regard to case), before the sort.
    l = list_files(t.dir + "/*.INP", 2, true);
    EXPECT_EQ(l.found, 4);
    EXPECT_EQ(l.names, (std::vector<std::string>{"A.inp", "_x.inp"}));

    // A name without a type is listed with "." but stands for its own file.
    l = list_files(t.dir + "\\READ*", 0, true);
    ASSERT_EQ(l.names.size(), 1u);
    EXPECT_EQ(l.names[0], "README.");
    EXPECT_EQ(l.path(0), t.dir + "/README");
    EXPECT_EQ(list_files(t.dir + "/READ*", 0, false).names[0], "README");

    l = list_files(t.dir + "/*.xyz", 75, true);
    EXPECT_EQ(l.found, 0);
    EXPECT_TRUE(l.names.empty());
    EXPECT_EQ(list_files(t.dir + "/nosuchdir/*.inp", 75, true).found, 0);
}

TEST(SxFileListing, SortAndMessages) {
    std::vector<std::string> names = {"ZETA.", "b", "A B", "A", "alpha", "A!", "B", "a", "Ab"};
    sort_file_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A B", "A!", "Ab", "B", "ZETA.", "a", "alpha", "b"}));
    std::vector<std::string> none;
    sort_file_names(none);

    EXPECT_EQ(no_files_message("C:\\DATA\\*.INP   "), "No files matching C:\\DATA\\*.INP");
    struct Case {
        int found, limit;
        std::string want;
    } cases[] = {
        {120, 75, "120 files found.  Only first 75 listed."},
        {60, 50, " 60 files found.  Only first 50 listed."},
        {1200, 75, "*** files found.  Only first 75 listed."},
        {75, 75, ""},
        {500, 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(files_found_note(c.found, c.limit), c.want) << c.found;
}

class SxFileList : public SxScreenTest {
protected:
    SxFileList() : files(numbered(12, ".inp")) {}
    void SetUp() override {
        SxScreenTest::SetUp();
        listing = list_files(files.dir + "/*.inp", 0, false);
        look.top = 6;
        look.left = 10;
        look.rows = 5;
        look.width = 12;
        look.normal = 0x17;
        look.highlight = 0x71;
        look.fill = 0x10;
        look.frame = [] { sx_put(5, 10, "  Files     ", 0x1F); };
    }
    std::string choose(const std::string& keys) {
        start(keys);
        return choose_listed_file(listing, look).value_or("(none)");
    }
    std::string file(int i) const { return files.dir + "/" + numbered(12, ".inp")[static_cast<std::size_t>(i - 1)]; }

    TempFiles files;
    FileListing listing;
    FileListLook look;
};

TEST_F(SxFileList, KeysMoveAndChoose) {
    struct Case {
        std::string keys;
        int want;  // 0: nothing chosen
        int beeps;
    } cases[] = {
        {"<Enter>", 1, 0},
        {"<Down><Down><Enter>", 3, 0},
        {"<Down><Down><Down><Down><Down><Down><Enter>", 7, 0},  // scrolls past the page
        {"<PgDn><Enter>", 6, 0},
        // The last page stays full, the highlight then goes on to the last
        // name, and no further.
        {"<PgDn><PgDn><Enter>", 11, 0},
        {"<PgDn><PgDn><PgDn><PgDn><Enter>", 12, 1},
        {"<PgDn><PgDn><PgUp><Enter>", 6, 0},
        {"<End><Up><Enter>", 11, 0},
        {"<End><Home><Enter>", 1, 0},
        {"<Up><Enter>", 1, 1},
        {"<End><Down><PgDn><Enter>", 12, 2},
        {"x<Enter>", 1, 1},
        {"<Down><Esc>", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choose(c.keys), c.want == 0 ? "(none)" : file(c.want)) << c.keys;
        EXPECT_EQ(backend->beeps, c.beeps) << c.keys;
    }
}

TEST_F(SxFileList, ShowsTheCallersLookAndRestoresTheScreen) {
    start("<Down><Down><Down><Down><Down><Down><PgDn><Enter>");
    scr->show_cursor(true);
    sx_put(8, 0, std::string(80, '.'), 0x07);
    EXPECT_EQ(choose_listed_file(listing, look).value_or(""), file(12));
    const auto& w = backend->waits;
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(row_text(w[0], 5, 10, 21), "  Files     ");
    EXPECT_EQ(row_text(w[0], 6, 10, 21), " f01.inp    ");
    EXPECT_EQ(w[0].at(6, 12).attr, 0x71);
    EXPECT_EQ(w[0].at(7, 12).attr, 0x17);
    EXPECT_EQ(row_text(w[0], 8, 0, 23), ".......... f03.inp    ..");  // only its own columns
    EXPECT_FALSE(w[0].cursor_visible());
    // Six downs: f03..f07 shown, f07 on the last row.
    EXPECT_EQ(row_text(w[6], 6, 10, 21), " f03.inp    ");
    EXPECT_EQ(row_text(w[6], 10, 10, 21), " f07.inp    ");
    EXPECT_EQ(w[6].at(10, 12).attr, 0x71);
    // PgDn by what is left (5 more would pass the end): f08..f12, the
    // highlight on its row.
    EXPECT_EQ(row_text(w[7], 6, 10, 21), " f08.inp    ");
    EXPECT_EQ(w[7].at(10, 12).attr, 0x71);
    EXPECT_EQ(row_text(w[7], 10, 10, 21), " f12.inp    ");
    EXPECT_EQ(row(6, 10, 21), std::string(12, ' '));
    EXPECT_EQ(row(8, 0, 20), std::string(21, '.'));
    EXPECT_TRUE(scr->cursor_visible());

    // Centred items, and rows below a short list in the fill colour.
    listing.names.resize(2);
    listing.files.resize(2);
    look.centre = true;
    choose("<Esc>");
    EXPECT_EQ(row_text(backend->waits[0], 6, 10, 21), "  f01.inp   ");
    EXPECT_EQ(backend->waits[0].at(8, 12).attr, 0x10);
    // Nothing to list: nothing is shown or read.
    listing = FileListing{};
    start("");
    EXPECT_FALSE(choose_listed_file(listing, look));
    EXPECT_TRUE(backend->waits.empty());
}

TEST_F(SxFileList, MenuListAtTheCallersPlace) {
    start("<Down><Enter>");
    sx_define_windows();
    EXPECT_EQ(choose_from_menu(listing, 4, 30, 3, 48).value_or(""), file(2));
    const auto& w = backend->waits.at(0);
    EXPECT_EQ(w.at(3, 29).ch, 218);  // the box's top-left corner
    EXPECT_EQ(row_text(w, 4, 30, 38), " f01.inp ");
    EXPECT_EQ(row_text(w, 7, 30, 38), "More PgDn");
    start("<Esc>");
    EXPECT_FALSE(choose_from_menu(listing, 4, 30, 3, 48));
}

// A dialog as a caller builds one: the prompt box, names completed from
// the directory and type ".inp", the list for wildcards, a name that must
// exist.
class SxFileDialog : public SxFileList {
protected:
    std::string ask_run(const std::string& keys, std::string name, bool* taken = nullptr) {
        start(keys);
        sx_define_windows();
        FileNameDialog d;
        d.ask = [](std::string& typed) {
            std::int32_t value = 0;
            int f = 0, k = 0;
            SXINPSTR("File to read:", typed, value, 40, 1, f, k);
            return f;
        };
        const std::string defaults = files.dir + "/*.inp";
        d.complete = [defaults](const std::string& typed) {
            std::string out;
            FNEXPAND(typed, defaults, out);
            return out;
        };
        d.pick = [](const std::string& pattern, const std::string&) -> std::optional<std::string> {
            const FileListing l = list_files(pattern, 10, true);
            if (l.found == 0) {
                SXERR(no_files_message(pattern));
                return std::nullopt;
            }
            if (const std::string note = files_found_note(l.found, 10); !note.empty()) SXERR(note);
            return choose_from_menu(l, 12, 40, 5, 48);
        };
        d.accept = [](std::string& n) {
            if (n.ends_with("/quit.inp")) return FileCheck::cancel;
            if (kit::resolve_name(n)) return FileCheck::take;
            SXERR("Can't access \"" + n + "\"");
            return FileCheck::ask_again;
        };
        d.help_message = "No Help at this level";
        const bool ok = run_file_name_dialog(d, name);
        if (taken != nullptr) *taken = ok;
        return ok ? name : "(cancelled " + name + ")";
    }
    // The message line as shown at key wait i.
    std::string message_at(std::size_t i) const {
        return std::string(sx_trim(row_text(backend->waits.at(i), 0, 1, 79)));
    }
};

TEST_F(SxFileDialog, TypedListedRefusedAndCancelled) {
    struct Case {
        std::string keys, offered, want;
    } cases[] = {
        {"<Enter><Down><Down><Enter>", "*", file(3)},      // offered pattern, listed
        {"f1*<Enter><PgDn><Enter>", "", file(12)},         // typed pattern: f10..f12 listed
        {"f05<Enter>", "", file(5)},                       // typed, completed, exists
        {"<Enter>", "f07", file(7)},                       // offered name taken
        {"*<Enter><Esc><Esc>", "old", "(cancelled old)"},  // list left, then the box
        {"nosuch<Enter>f02<Enter>", "", file(2)},          // refused, asked again
        {"<F1><Esc>", "", "(cancelled )"},
        {"quit<Enter>", "old", "(cancelled old)"},  // the check cancels
    };
    for (const auto& c : cases) EXPECT_EQ(ask_run(c.keys, c.offered), c.want) << c.keys;
}

TEST_F(SxFileDialog, MessagesOfTheRound) {
    ask_run("nosuch<Enter><Esc>", "");
    EXPECT_EQ(message_at(backend->waits.size() - 1), "Can't access \"" + files.dir + "/nosuch.inp\"");
    ask_run("*.xyz<Enter><Esc>", "");
    EXPECT_EQ(message_at(backend->waits.size() - 1), "No files matching " + files.dir + "/*.xyz");
    ask_run("<F1><Esc>", "");
    EXPECT_EQ(message_at(1), "No Help at this level");
    // Twelve matches, ten kept: the note stands over the list; it goes with
    // the key that leaves the list, and the box comes back.
    ask_run("*<Enter><Esc><Esc>", "");
    ASSERT_EQ(backend->waits.size(), 4u);
    EXPECT_EQ(message_at(2), " 12 files found.  Only first 10 listed.");
    EXPECT_EQ(row_text(backend->waits[2], 12, 40, 48), " f01.inp ");
    EXPECT_EQ(message_at(3), "");
    EXPECT_EQ(row_text(backend->waits[3], 12, 40, 48), std::string(9, ' '));
}

}  // namespace
}  // namespace sx_test
