// The menu's editor and settings on files that another program holds or
// changes too: the menu runs whole on the headless screen, in folders of a
// temporary program directory; a second menu runs from the first one's DOS
// command, so that both are alive at once.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "sx/tests/sxedit_fixture.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace sx_test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEdit = "<Down><Enter>";

// A program directory holding the menu, with working folders m1, m2 and
// shared beside it.
class Folders {
public:
    Folders() {
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "zolmmenu", fs::path(dir.dir) / "zolmmenu");
        for (const char* sub : {"m1", "m2", "shared"}) fs::create_directories(fs::path(dir.dir) / sub);
    }
    std::string path(const std::string& name) const { return dir.dir + "/" + name; }
    void write(const std::string& name, const std::string& text) const { testkit::write_text(path(name), text); }
    std::string read(const std::string& name) const { return read_text_file(path(name)); }

    // Runs the menu in folder sub with a key script and env; returns its
    // exit code. Its last screen is in sub/dump.txt.
    int menu(const std::string& sub, const std::string& keys, const std::string& env = "") {
        testkit::ProgramRun r;
        r.dir = path(sub);
        r.command = "../zolmmenu 1";
        r.keys = keys;
        r.env = env;
        r.unset = {"ZOLMCFG", "ZOLMPRINT"};
        r.console_file = "stdout.txt";
        return testkit::run_program(r);
    }
    // A line for the first menu's DOS command that runs a second menu in
    // folder sub with the key script keys (both are alive at once).
    std::string second_menu(const std::string& sub, const std::string& keys) const {
        write(sub + "/second.keys", keys);
        write(sub + "/second.sh",
              "cd \"$(dirname \"$0\")\" && ZOLM_KEYS= ZOLM_KEYS_PLACE= ZOLM_KEYS_FILE=second.keys "
              "ZOLM_SCREEN_DUMP=second.txt ../zolmmenu 1 > second.out 2>&1\n");
        return "<Alt-D>sh ../" + sub + "/second.sh<Enter><Wait>x<Wait>";
    }
    std::string screen(const std::string& sub, const std::string& dump = "dump.txt") const {
        return testkit::ScreenDump::read(path(sub + "/" + dump)).text();
    }
    std::string row(const std::string& sub, int r) const {
        return testkit::ScreenDump::read(path(sub + "/dump.txt")).row(r);
    }

    TempFiles dir{{}};
};

// The first line of the text the editor in folder sub kept in its work file.
std::string kept_text(const Folders& f, const std::string& sub) {
    const std::vector<std::string> lines = read_saved(f.path(sub + "/ZOLMEDIT.TMP")).lines;
    return lines.empty() ? std::string() : lines.front();
}

int lines_of(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A file longer than the editor holds is read as its first lines, with no
// file name and marked changed, said until a key: Save asks for a name and
// never writes the cut text over the file it came from; under another name
// it says whose lines it wrote; QUIT asks.
TEST(EditorFiles, AFileLongerThanTheEditorHoldsIsNeverWrittenBackCut) {
    Folders f;
    std::string big;
    for (int i = 0; i < 6000; ++i) big += "LINE " + std::to_string(100000 + i).substr(1) + "\n";
    f.write("m1/big.inp", big);
    // Each road below starts from an empty editor: the text a road's
    // script left is not taken over.
    const std::string open = std::string(kEdit) + "<Alt-O>big.inp<Enter><Wait>";
    const auto menu = [&](const std::string& keys) {
        fs::remove(f.path("m1/ZOLMEDIT.TMP"));
        return f.menu("m1", keys);
    };

    EXPECT_EQ(menu(open), 3);  // the message waits for a key
    EXPECT_EQ(f.row("m1", 0).substr(0, 57), " big.inp is too long: its first 3999 lines, with no name ")
        << f.row("m1", 0);
    // The editor ended at that message (the script ran out, as a closed
    // terminal ends it): the next start resumes the lines read, the work
    // file whole, nothing kept aside as damaged.
    EXPECT_EQ(f.menu("m1", std::string(kEdit)), 3);
    EXPECT_EQ(f.row("m1", 0).find("damaged"), std::string::npos) << f.row("m1", 0);
    EXPECT_EQ(f.row("m1", 1).substr(0, 10), "LINE 00000") << f.screen("m1");
    EXPECT_FALSE(fs::exists(f.path("m1/ZOLMEDIT.TMP.BAD")));

    // Save (no name: it asks one), big.inp, Yes to the overwrite question.
    EXPECT_EQ(menu(open + "x<Wait><Alt-S>big.inp<Enter><Wait><Left><Enter><Wait>"), 3);
    EXPECT_NE(f.row("m1", 0).find(" Not saved: only 3999 lines of big.inp  "), std::string::npos) << f.row("m1", 0);
    EXPECT_EQ(f.read("m1/big.inp"), big);
    // So does Save As.
    EXPECT_EQ(menu(open + "x<Wait><Alt-A>big.inp<Enter><Wait><Left><Enter><Wait><Down>"), 3);
    EXPECT_EQ(f.read("m1/big.inp"), big);

    EXPECT_EQ(menu(open + "x<Wait><Alt-S>part.inp<Enter><Wait>"), 3);
    EXPECT_EQ(lines_of(f.read("m1/part.inp")), 3999);
    EXPECT_NE(f.row("m1", 0).find("3999 lines of big.inp saved in part.inp"), std::string::npos) << f.row("m1", 0);

    EXPECT_EQ(menu(open + "x<Wait><F7><Wait><Right>"), 3);
    EXPECT_NE(f.screen("m1").find("Save Current File?"), std::string::npos) << f.screen("m1");
}

// Editor A reads ../shared/f.inp; editor B (another menu, in another
// folder) reads it, adds a line and saves; A's save then asks, naming the
// change: Overwrite writes A's text, Save As another name keeps B's file,
// Cancel writes nothing.
TEST(EditorFiles, ASaveOverAFileChangedSinceItWasReadAsks) {
    struct Case {
        const char* answer;  // at the question, Cancel highlighted
        const char* shared;  // f.inp afterwards
        const char* other;   // a.inp afterwards, "" when none
    } cases[] = {
        {"<Enter>", "first\nline of B\n", ""},
        {"<Right><Enter>", "first\nline of A\n", ""},
        {"<Left><Enter><Wait>a.inp<Enter>", "first\nline of B\n", "first\nline of A\n"},
    };
    for (const Case& c : cases) {
        Folders f;
        f.write("shared/f.inp", "first\n");
        const std::string open = std::string(kEdit) + "<Alt-O>../shared/f.inp<Enter><Wait><Ctrl-PgDn>";
        const std::string b = f.second_menu("m2", open + "line of B<Alt-S><Wait><F7><Esc>");
        ASSERT_EQ(f.menu("m1", open + b + "line of A<Alt-S><Wait>" + c.answer + "<Wait><Down>"), 3) << c.answer;
        EXPECT_EQ(f.read("shared/f.inp"), c.shared) << c.answer;
        EXPECT_EQ(fs::exists(f.path("m1/a.inp")) ? f.read("m1/a.inp") : "", c.other) << c.answer;
    }
    // The question as A sees it.
    Folders f;
    f.write("shared/f.inp", "first\n");
    const std::string open = std::string(kEdit) + "<Alt-O>../shared/f.inp<Enter><Wait><Ctrl-PgDn>";
    const std::string b = f.second_menu("m2", open + "line of B<Alt-S><Wait><F7><Esc>");
    ASSERT_EQ(f.menu("m1", open + b + "line of A<Alt-S><Wait><Right>"), 3);
    EXPECT_NE(f.screen("m1").find("f.inp changed on disk since read: it was replaced by another file"),
              std::string::npos)
        << f.screen("m1");
    // So it does when A's menu was left and started again in between: the
    // editor's work file keeps how the file was when A read it.
    Folders later;
    later.write("shared/f.inp", "first\n");
    ASSERT_EQ(later.menu("m1", open + "<F7><Esc>"), 0);
    ASSERT_EQ(later.menu("m2", open + "line of B<Alt-S><Wait><F7><Esc>"), 0);
    ASSERT_EQ(later.menu("m1", std::string(kEdit) + "<Ctrl-PgDn>line of A<Alt-S><Wait><Right>"), 3);
    EXPECT_NE(later.screen("m1").find("f.inp changed on disk since read"), std::string::npos) << later.screen("m1");
    EXPECT_EQ(later.read("shared/f.inp"), "first\nline of B\n");
    // A file unchanged since it was read is saved without a question.
    Folders g;
    g.write("shared/f.inp", "first\n");
    ASSERT_EQ(g.menu("m1", open + "line of A<Alt-S><Wait><Down>"), 3);
    EXPECT_EQ(g.read("shared/f.inp"), "first\nline of A\n");
}

// A file with a second hard link, written over by the editor's Save and
// Save As and by VIEW's Save: the new text goes into the same file, so both
// names show it, and the file keeps its mode.
TEST(EditorFiles, SavingOverAHardLinkedFileKeepsTheLink) {
    struct Case {
        const char* keys;
        const char* text;  // what both names hold afterwards
    } cases[] = {
        {"<Down><Enter><Alt-O>b.txt<Enter><Wait>X<Alt-S><Wait>", "Xorig\n"},
        {"<Down><Enter>X<Alt-A>b.txt<Enter><Wait><Left><Enter><Wait>", "X\n"},
        {"<Down><Down><Enter><Wait>show.txt<Enter><Wait>sb.txt<Enter><Wait><Enter><Wait>", "l1\nl2\n"},
    };
    for (const Case& c : cases) {
        Folders f;
        f.write("m1/a.txt", "orig\n");
        f.write("m1/show.txt", "l1\nl2\n");
        fs::create_hard_link(f.path("m1/a.txt"), f.path("m1/b.txt"));
        ASSERT_EQ(::chmod(f.path("m1/a.txt").c_str(), 0640), 0);
        struct stat before {};
        ASSERT_EQ(::stat(f.path("m1/a.txt").c_str(), &before), 0);
        EXPECT_EQ(f.menu("m1", c.keys), 3) << c.keys;
        struct stat after {};
        ASSERT_EQ(::stat(f.path("m1/b.txt").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.keys;
        EXPECT_EQ(after.st_nlink, 2u) << c.keys;
        EXPECT_EQ(after.st_mode & 07777, 0640u) << c.keys;
        EXPECT_EQ(f.read("m1/a.txt"), c.text) << c.keys << "\n" << f.screen("m1");
        for (const auto& e : fs::directory_iterator(f.path("m1")))
            EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << c.keys << ": left beside";
    }
}

// A file its owner made read-only, in a folder that may be written: the
// editor's Save and Save As and VIEW's Save (Overwrite) say so and leave
// it as it was, its mode too, even for a privileged user.
TEST(EditorFiles, AReadOnlyFileIsNeverReplaced) {
    const char* const cases[] = {
        "<Down><Enter><Alt-O>a.txt<Enter><Wait>X<Alt-S><Wait>",
        "<Down><Enter>X<Alt-A>a.txt<Enter><Wait><Left><Enter><Wait>",
        "<Down><Down><Enter><Wait>show.txt<Enter><Wait>sa.txt<Enter><Wait><Enter><Wait>",
    };
    for (const char* keys : cases) {
        SCOPED_TRACE(keys);
        Folders f;
        f.write("m1/a.txt", "orig\n");
        f.write("m1/show.txt", "l1\nl2\n");
        ASSERT_EQ(::chmod(f.path("m1/a.txt").c_str(), 0444), 0);
        EXPECT_EQ(f.menu("m1", keys), 3);
        EXPECT_EQ(f.read("m1/a.txt"), "orig\n") << f.screen("m1");
        struct stat after {};
        ASSERT_EQ(::stat(f.path("m1/a.txt").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, 0444u);
        EXPECT_NE(f.screen("m1").find(": the file is read-only"), std::string::npos) << f.screen("m1");
    }
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// What a print command says when it fails: longer than a row of a box.
constexpr std::string_view kLongReason =
    "printer on fire: the paper tray is missing and the toner cartridge is empty and the drum unit has worn out "
    "and the fuser is too hot to touch";

// The text of a box's rows on a screen (between its side frames), the rows
// joined by blanks.
std::string box_text(const std::string& screen) {
    std::string out;
    std::size_t at = 0;
    while (at < screen.size()) {
        const std::size_t end = std::min(screen.find('\n', at), screen.size());
        const std::string line = screen.substr(at, end - at);
        at = end + 1;
        const std::size_t left = line.find("\u2502"), right = line.rfind("\u2502");
        if (left == std::string::npos || left == right) continue;
        std::string inner = line.substr(left + 3, right - left - 3);
        inner.erase(0, std::min(inner.find_first_not_of(' '), inner.size()));
        inner.erase(inner.find_last_not_of(' ') + 1);
        if (!inner.empty()) out += (out.empty() ? "" : " ") + inner;
    }
    return out;
}

// The editor's print (Alt-T) says what became of it: printed by the print
// command, or not printed, with why and where the copy is, in a box until
// a key; a print that did not happen never reads as done.
TEST(EditorFiles, PrintSaysWhetherItPrinted) {
    struct Case {
        const char* setup;
        std::string env;                // PATH=<an empty folder> (no lpr) or as it is, ZOLMPRINT
        std::vector<std::string> said;  // on the screen, in this order
        bool printed;
    } cases[] = {
        {"no print command",
         "PATH=NOTHING",
         {"2 lines not printed: no print command", "The copy is in M1/zolm-prn-"},
         false},
        {"ZOLMPRINT=false",
         "ZOLMPRINT=false",
         {"2 lines not printed: ", " ended with exit code 1", "The copy is in M1/zolm-prn-"},
         false},
        // A long reason is shown whole in the box, its words kept.
        {"a print command that fails with a long reason",
         "ZOLMPRINT='/bin/sh ../fail.sh'",
         {"2 lines not printed: ", "The copy is in M1/zolm-prn-"},
         false},
        // Whole on the status line, naming what was printed and by what.
        {"a print command",
         "ZOLMPRINT='/bin/sh ../print.sh'",
         {" 2 lines of the text (no file name) printed with /bin/sh ../print.sh "},
         true},
        // Its options are never cut.
        {"a print command with options",
         "ZOLMPRINT='/bin/sh ../print.sh -o sides=two-sided-long-edge -P office'",
         {" printed with /bin/sh ../print.sh -o", "sides=two-sided-long-edge -P office"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        Folders f;
        fs::create_directories(f.path("nothing"));
        f.write("print.sh", "for a; do last=$a; done; cat \"$last\" > printed.txt\n");
        f.write("fail.sh", "echo '" + std::string(kLongReason) + "' >&2; exit 7\n");
        std::string env = "TMPDIR=" + f.path("m1") + " " + c.env;
        if (env.find("NOTHING") != std::string::npos) env.replace(env.find("NOTHING"), 7, f.path("nothing"));
        // The box, once a key has been read in it; the message line after.
        const std::string in_box = c.printed ? "" : "<Right><Wait>";
        ASSERT_EQ(f.menu("m1", std::string(kEdit) + "one<Enter>two<Alt-T><Wait>" + in_box, env), 3);
        const std::string shown = f.screen("m1");
        // A box's rows are read as one text: its words may wrap.
        const std::string read = c.printed ? shown : box_text(shown);
        std::size_t at = 0;
        for (std::string said : c.said) {
            if (said.find("M1") != std::string::npos) said.replace(said.find("M1"), 2, f.path("m1"));
            at = read.find(said, at);
            EXPECT_NE(at, std::string::npos) << said << "\n" << shown;
        }
        bool kept = false;
        for (const auto& e : fs::directory_iterator(f.path("m1")))
            kept = kept || e.path().filename().string().starts_with("zolm-prn-");
        EXPECT_EQ(kept, !c.printed);
        EXPECT_EQ(fs::exists(f.path("m1/printed.txt")) ? f.read("m1/printed.txt") : "", c.printed ? "one\ntwo\n" : "");
        if (c.env.find("fail.sh") == std::string::npos) continue;
        EXPECT_NE(box_text(shown).find("ended with exit code 7 (" + std::string(kLongReason) + ")"), std::string::npos)
            << shown;
        // Closed, the box leaves the same on the message line, in at most
        // three rows: more is cut at a word, marked, never in a word.
        ASSERT_EQ(f.menu("m1", std::string(kEdit) + "<Alt-T><Wait><Enter><Wait>", env), 3);
        const testkit::ScreenDump after = testkit::ScreenDump::read(f.path("m1/dump.txt"));
        const std::string last = after.trimmed_row(2);
        ASSERT_TRUE(last.ends_with(" ...")) << after.text();
        const std::string cut = last.substr(0, last.size() - 4);
        const std::string word = cut.substr(cut.rfind(' ') + 1);
        const std::string words = " ended with exit code 7 (" + std::string(kLongReason) + "); output for PRN is in ";
        EXPECT_NE(words.find(" " + word + " "), std::string::npos) << after.text();
    }
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// The menu's EDIT on a work file that cannot be read whole (cut to two
// thirds with its line records whole, a byte of its header changed, NULs,
// random bytes): the file is kept aside byte for byte under a name no
// earlier copy holds, the lines that can be read are the text, the status
// line says so, and the new work file is the person's own (0600).
TEST(EditorFiles, ADamagedWorkFileIsKeptAsideAndItsLinesRecovered) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> damage;
        const char* lines;  // the text shown, rows 1 to 3
        const char* note;
    };
    const Case cases[] = {
        // Cut before its line index: the lines in the order they were
        // written, said so.
        {"cut to two thirds", [](const std::string& b) { return b.substr(0, b.size() * 2 / 3); }, "one|two|three",
         "Work file damaged: 3 lines recovered in written order; kept as ZOLM...TMP-2.BAD"},
        {"a byte of the header changed",
         [](const std::string& b) {
             std::string d = b;
             d[4] = 'X';
             return d;
         },
         "one|two|three", "Work file damaged: 3 lines recovered; old file kept as ZOLMEDIT.TMP-2.BAD"},
        {"NULs", [](const std::string& b) { return std::string(b.size(), '\0'); }, "||",
         "Work file damaged: no line recovered; old file kept as ZOLMEDIT.TMP-2.BAD"},
        {"random bytes",
         [](const std::string& b) {
             std::string d(b.size(), ' ');
             unsigned x = 12345;
             for (char& c : d) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
             return d;
         },
         "||", "Work file damaged: no line recovered; old file kept as ZOLMEDIT.TMP-2.BAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folders f;
        ASSERT_EQ(f.menu("m1", std::string(kEdit) + "one<Enter>two<Enter>three"), 3);
        const std::string damaged = c.damage(f.read("m1/ZOLMEDIT.TMP"));
        f.write("m1/ZOLMEDIT.TMP", damaged);
        fs::permissions(f.path("m1/ZOLMEDIT.TMP"), fs::perms::owner_read | fs::perms::owner_write |
                                                       fs::perms::group_read | fs::perms::others_read);
        f.write("m1/ZOLMEDIT.TMP.BAD", "an earlier copy\n");
        ASSERT_EQ(f.menu("m1", std::string(kEdit)), 3);
        const testkit::ScreenDump shown = testkit::ScreenDump::read(f.path("m1/dump.txt"));
        EXPECT_NE(shown.row(0).find(c.note), std::string::npos) << shown.text();
        EXPECT_EQ(shown.trimmed_row(1) + "|" + shown.trimmed_row(2) + "|" + shown.trimmed_row(3), c.lines);
        EXPECT_EQ(f.read("m1/ZOLMEDIT.TMP-2.BAD"), damaged);
        EXPECT_EQ(f.read("m1/ZOLMEDIT.TMP.BAD"), "an earlier copy\n");
        EXPECT_EQ(fs::status(f.path("m1/ZOLMEDIT.TMP")).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        // The recovered text is the work file's now: the next start resumes
        // it without a word.
        ASSERT_EQ(f.menu("m1", std::string(kEdit)), 3);
        const testkit::ScreenDump next = testkit::ScreenDump::read(f.path("m1/dump.txt"));
        EXPECT_EQ(next.row(0).find("damaged"), std::string::npos) << next.text();
        EXPECT_EQ(next.trimmed_row(1) + "|" + next.trimmed_row(2) + "|" + next.trimmed_row(3), c.lines);
    }
}

// A new directory for the work files (SINGLE CONFIGURE) takes the
// editor's work file with it: the text not yet saved is there at the next
// EDIT. A work file already in the new directory is left as it is, and so
// is the old one, said so; a directory that is not there is not taken.
TEST(EditorFiles, TheWorkFileFollowsANewScratchDirectory) {
    const std::string single = "<End><Up><Up><Enter><Wait><Enter><Enter><Enter><Enter><Enter><Enter><Wait>";
    // The directory's field, the other fields as they are, then Yes.
    const std::string rest_of_form =
        "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Down><Enter>";
    for (const bool there_already : {false, true}) {
        SCOPED_TRACE(there_already ? "a work file there already" : "a new directory");
        Folders f;
        const std::string other = "some other editor's work file\n";
        if (there_already) f.write("shared/ZOLMEDIT.TMP", other);
        const std::string keys = std::string(kEdit) + "unsaved words<F7><Wait>n<Wait>" + single + f.path("shared") +
                                 "/" + rest_of_form + "<Wait>";
        ASSERT_EQ(f.menu("m1", keys), 3);
        if (there_already) {
            EXPECT_EQ(f.read("shared/ZOLMEDIT.TMP"), other);
            EXPECT_TRUE(fs::exists(f.path("m1/ZOLMEDIT.TMP")));
            EXPECT_NE(f.screen("m1").find("The editor's text stays in"), std::string::npos) << f.screen("m1");
            continue;
        }
        EXPECT_FALSE(fs::exists(f.path("m1/ZOLMEDIT.TMP")));
        ASSERT_EQ(f.menu("m1", std::string(kEdit)), 3);
        EXPECT_EQ(f.row("m1", 1).substr(0, 14), "unsaved words ") << f.screen("m1");
    }
    // A directory that does not exist is not taken, and the saving says so
    // again: the work file stays, and the next EDIT has its text.
    Folders f;
    const std::string missing = f.path("nosuch") + "/";
    ASSERT_EQ(f.menu("m1", std::string(kEdit) + "unsaved words<F7><Wait>n<Wait>" + single + missing + rest_of_form +
                               "<Wait>"),
              3);
    EXPECT_EQ(sx_trim(f.row("m1", 0)), " Work folder " + missing + " does not exist: not taken") << f.screen("m1");
    EXPECT_EQ(f.read("ZOLM90.CFG").find("nosuch"), std::string::npos) << f.read("ZOLM90.CFG");
    EXPECT_FALSE(fs::exists(f.path("nosuch")));
    ASSERT_EQ(f.menu("m1", std::string(kEdit)), 3);
    EXPECT_EQ(f.row("m1", 1).substr(0, 14), "unsaved words ") << f.screen("m1");
}

// Two menus share the configuration file of the program directory: menu B
// (started from menu A's editor, so both are alive) sets the Output
// setting of the RUN form and saves; then menu A sets the Input setting
// and saves: the file holds both changes, and A's other settings are
// those B left.
TEST(EditorFiles, TwoMenusEachChangeOneRunSetting) {
    Folders f;
    const std::string single = "<End><Up><Up><Enter>";
    const std::string save_rest = "<Enter><Enter><Enter><Enter><Enter>";
    ASSERT_EQ(f.menu("m1", "<Esc>"), 0);  // the first start writes the standard settings
    const std::string before = f.read("ZOLM90.CFG");
    ASSERT_NE(before.find("SETRUN : 2Input  2Output "), std::string::npos) << before;
    const std::string b = f.second_menu("m2", single + "<Enter><Right>" + save_rest + "<Esc>");
    EXPECT_EQ(f.menu("m1", std::string(kEdit) + b + "<F7>" + single + "<Right><Enter>" + save_rest + "<Esc>"), 3);
    const std::string after = f.read("ZOLM90.CFG");
    EXPECT_NE(after.find("SETRUN : 1Input  3Output "), std::string::npos) << after;
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// Two editors share the editor configuration of the program directory:
// editor A records a macro; editor B (a second menu, started from A)
// records one and saves the configuration; then A saves: the file holds
// both macros, each under the key it was given. So it does when A records
// its macro after B saved.
TEST(EditorFiles, TwoEditorsEachRecordAMacro) {
    const auto record = [](const std::string& name, const std::string& key) {
        return "<F5><Down><Enter>" + name + "<Esc>" + name + "<Enter>" + key;
    };
    // QUIT: the text typed while recording is not saved; the configuration is.
    const std::string quit = "<F7>ny<Esc>";
    for (bool a_first : {true, false}) {
        SCOPED_TRACE(a_first ? "A records first" : "B saves first");
        Folders f;
        ASSERT_EQ(f.menu("m1", std::string(kEdit) + "<F7><Esc>"), 0);  // the first QUIT writes the file
        const std::string b = f.second_menu("m2", std::string(kEdit) + record("macb", "<Alt-2>") + quit);
        const std::string a = record("maca", "<Alt-1>");
        // "No" typed on seeing "Save Current File?", which a key typed
        // before it never answers.
        EXPECT_EQ(f.menu("m1", std::string(kEdit) + (a_first ? a + b : b + a) + "<F7><Wait>ny<Esc>"), 0);
        const std::string cfg = f.read("ZOLMEDIT.CFG");
        EXPECT_NE(cfg.find("maca"), std::string::npos);
        EXPECT_NE(cfg.find("macb"), std::string::npos);
        // A third editor plays both, each on the key it was given.
        fs::create_directories(f.path("m3"));
        EXPECT_EQ(f.menu("m3", std::string(kEdit) + "<Alt-1> <Alt-2><Wait>"), 3);
        EXPECT_EQ(f.row("m3", 1).substr(0, 10), "maca macb ") << f.screen("m3");
    }
    // Editor A, called again after B saved (it takes over its last state
    // from its work file), plays B's macro and keeps it when it saves.
    Folders f;
    ASSERT_EQ(f.menu("m1", std::string(kEdit) + "<F7><Esc>"), 0);
    ASSERT_EQ(f.menu("m2", std::string(kEdit) + record("macb", "<Alt-2>") + quit), 0);
    EXPECT_EQ(f.menu("m1", std::string(kEdit) + "<Alt-2> " + record("maca", "<Alt-1>") + quit), 0);
    EXPECT_EQ(kept_text(f, "m1"), "macb maca");
    const std::string cfg = f.read("ZOLMEDIT.CFG");
    EXPECT_NE(cfg.find("maca"), std::string::npos);
    EXPECT_NE(cfg.find("macb"), std::string::npos);
}

// Both editors record a macro on the same key: the file keeps both, the
// one saved first on its key, the later one on a slot of its own without
// a key; List Macros shows both and plays the keyless one, and the file
// still reads at the next start.
TEST(EditorFiles, TwoMacrosOnOneKeyAreBothKept) {
    const auto record = [](const std::string& name) {
        return "<F5><Down><Enter>" + name + "<Esc>" + name + "<Enter><Alt-1>";
    };
    Folders f;
    ASSERT_EQ(f.menu("m1", std::string(kEdit) + "<F7><Esc>"), 0);
    const std::string b = f.second_menu("m2", std::string(kEdit) + record("macb") + "<F7>ny<Esc>");
    EXPECT_EQ(f.menu("m1", std::string(kEdit) + record("maca") + b + "<F7><Wait>ny<Esc>"), 0);
    fs::create_directories(f.path("m3"));
    EXPECT_EQ(f.menu("m3", std::string(kEdit) + "<F5>l<Wait>"), 3);
    const std::string listed = f.screen("m3");
    EXPECT_NE(listed.find("macb"), std::string::npos) << listed;
    EXPECT_NE(listed.find("maca"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Configuration file Error"), std::string::npos) << listed;
    // Alt-1 plays macb; maca is played from the list.
    EXPECT_EQ(f.menu("m3", std::string(kEdit) + "<Alt-1> <F5>l<Wait><End><Enter><Wait>"), 3);
    EXPECT_EQ(f.row("m3", 1).substr(0, 10), "macb maca ") << f.screen("m3");
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// A setting changed in Customize and saved at QUIT is the only change the
// editor's configuration file takes: the standard file's other values stay
// as they were (the colours the package's configuration gives this run
// among them). Two editors alive at once, each changing one setting,
// leave both in the file.
TEST(EditorFiles, EachEditorSavesOnlyTheSettingItChanged) {
    constexpr std::size_t kMaxrow = 0, kQshokey = 321;                     // bytes of the file's screen record
    const std::string shortcuts = "<F5>c<Down><Down><Left><PgDn><Enter>";  // Show Keyboard Shortcuts: Yes
    const std::string no_bar = "<F5>c<Down><Right><PgDn><Enter>";          // Display Menu Bar: No
    const std::string quit = "<F7>y<Esc>";                                 // and save the settings
    const std::string standard = read_text_file(std::string(ZOLM_BIN_DIR) + "/ZOLMEDIT.DEF");
    const auto changed = [&](const std::string& cfg) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < std::min(cfg.size(), standard.size()); ++i)
            if (cfg[i] != standard[i]) at.push_back(i);
        return at;
    };
    {
        Folders f;
        ASSERT_EQ(f.menu("m1", "<Esc>"), 0);  // the first start writes the package's settings
        std::string package = f.read("ZOLM90.CFG");
        const std::size_t text = package.find("COLORS : 31Text");
        ASSERT_NE(text, std::string::npos) << package;
        f.write("ZOLM90.CFG", package.replace(text, 15, "COLORS : 23Text"));
        f.write("ZOLMEDIT.CFG", standard);
        EXPECT_EQ(f.menu("m1", std::string(kEdit) + shortcuts + quit), 0);
        const std::string cfg = f.read("ZOLMEDIT.CFG");
        EXPECT_EQ(cfg.size(), standard.size());
        EXPECT_EQ(changed(cfg), std::vector<std::size_t>{kQshokey});
    }
    Folders f;
    f.write("ZOLMEDIT.CFG", standard);
    const std::string b = f.second_menu("m2", std::string(kEdit) + no_bar + quit);
    EXPECT_EQ(f.menu("m1", std::string(kEdit) + shortcuts + b + quit), 0);
    const std::string cfg = f.read("ZOLMEDIT.CFG");
    EXPECT_EQ(cfg.size(), standard.size());
    EXPECT_EQ(changed(cfg), (std::vector<std::size_t>{kMaxrow, kQshokey}));
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// The configuration names the plot program's settings as the editor's (as
// a person may write it): the editor starts with the standard settings and
// leaves that file as it is, at the start and at QUIT, never keeping it
// aside as a damaged settings file of its own.
TEST(EditorFiles, TheEditorLeavesAnotherProgramsSettingsAsTheyAre) {
    Folders f;
    const std::string plot = read_text_file(std::string(ZOLM_BIN_DIR) + "/ZOLMPLOT.CFG");
    f.write("ZOLMPLOT.CFG", plot);
    ASSERT_EQ(f.menu("m1", "<Esc>"), 0);  // the first start writes the package's settings
    std::string package = f.read("ZOLM90.CFG");
    const std::size_t at = package.find("EDITINI:ZOLMEDIT.CFG");
    ASSERT_NE(at, std::string::npos) << package;
    f.write("ZOLM90.CFG", package.replace(at, 20, "EDITINI:ZOLMPLOT.CFG"));

    EXPECT_EQ(f.menu("m1", std::string(kEdit) + "<Wait>"), 3);  // the start's message waits for a key
    const std::string said = testkit::unwrapped(f.screen("m1"));
    EXPECT_NE(said.find(testkit::unwrapped("File left as it is: " + f.path("ZOLMPLOT.CFG") +
                                           " is the plot program's settings file")),
              std::string::npos)
        << f.screen("m1");
    EXPECT_EQ(said.find("corrupt"), std::string::npos) << f.screen("m1");
    const std::string shortcuts = "<F5>c<Down><Down><Left><PgDn><Enter>";
    EXPECT_EQ(f.menu("m1", std::string(kEdit) + "<Wait>x" + shortcuts + "<F7>y<Wait>"), 3);
    EXPECT_NE(testkit::unwrapped(f.screen("m1"))
                  .find(testkit::unwrapped("Cannot write file: " + f.path("ZOLMPLOT.CFG") +
                                           " is the plot program's settings file")),
              std::string::npos)
        << f.screen("m1");
    EXPECT_EQ(f.read("ZOLMPLOT.CFG"), plot);
    EXPECT_FALSE(fs::exists(f.path("ZOLMPLOT.CFG.BAD")));
}

// A settings file damaged while the editor runs is kept aside at QUIT and
// the settings are written to a new file before the message says they
// were: at its key wait the new file is there, whole.
TEST(EditorFiles, SettingsAreSavedBeforeTheMessageSaysSo) {
    Folders f;
    const std::string standard = read_text_file(std::string(ZOLM_BIN_DIR) + "/ZOLMEDIT.DEF");
    f.write("ZOLMEDIT.CFG", standard);
    const std::string damage = "<Alt-D>sh -c 'printf garbage > ../ZOLMEDIT.CFG'<Enter><Wait>x<Wait>";
    const std::string shortcuts = "<F5>c<Down><Down><Left><PgDn><Enter>";
    EXPECT_EQ(f.menu("m1", std::string(kEdit) + damage + shortcuts + "<F7>y<Wait>"), 3);
    EXPECT_NE(testkit::unwrapped(f.screen("m1")).find(testkit::unwrapped("Settings saved in a new ZOLMEDIT.CFG.")),
              std::string::npos)
        << f.screen("m1");
    EXPECT_EQ(f.read("ZOLMEDIT.CFG.BAD"), "garbage");
    const std::string saved = f.read("ZOLMEDIT.CFG");
    EXPECT_EQ(saved.size(), standard.size());
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// Save As onto a full disk: the message says the file could not be written
// and why, without a line count when not one line was written.
TEST(EditorFiles, ASaveOntoAFullDiskSaysWhyWithoutALineCount) {
    Folders f;
    fs::create_directories(f.path("full"));
    const std::string wrap = testkit::on_full_folder(f.path("full"));
    if (wrap.empty()) GTEST_SKIP() << "no file system can be mounted here";
    testkit::ProgramRun r;
    r.dir = f.path("m1");
    const std::string menu = "../zolmmenu 1";
    r.command = wrap;
    r.command.replace(wrap.find("%s"), 2, menu);
    r.keys = std::string(kEdit) + "hello<Alt-A>../full/saved.inp<Enter><Wait>";
    r.unset = {"ZOLMCFG", "ZOLMPRINT"};
    r.console_file = "stdout.txt";
    EXPECT_EQ(testkit::run_program(r), 3) << f.read("m1/stdout.txt");
    const std::string said = f.row("m1", 0);
    EXPECT_NE(said.find("Error writing "), std::string::npos) << said;
    EXPECT_NE(said.find("saved.inp: No space left on device"), std::string::npos) << said;
    EXPECT_EQ(f.read("m1/left.txt"), "") << "nothing left in the full folder";
}

}  // namespace
}  // namespace sx_test
