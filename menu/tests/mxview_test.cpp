#include "menu/mxview.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/rewrite.h"
#include "sx/tests/sx_test_util.h"
#include "sx/tests/sxfile_fixture.h"
#include "testkit/files.h"

namespace sx_test {
namespace {

using namespace zolm;

// Screen rows: the file's lines start on row 1.
constexpr int kFirst = 1;

class Viewer : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        sx_define_windows();
        PCSTUFF& s = pcstuff();
        put_text(s.OUTTYPE, ".OUT");
        put_text(s.OUTPATH, dir.dir + "/");
        put_text(s.OUTFILE, listing);
        for (int i = 1; i <= 60; ++i) {
            if (i == 3) {
                for (int k = 0; k < 200; ++k) long_line += static_cast<char>('a' + k % 26);
                text += long_line + "\n";
            } else {
                text += "Row " + std::to_string(i) + "\n";
            }
        }
        ASSERT_TRUE(kit::rewrite_file(listing, text).ok);
    }
    // Runs the viewer on a fresh scripted screen.
    void view(const std::string& script) {
        start(script);
        sx_define_windows();
        MXVIEW();
    }
    TempFiles dir{{}};
    std::string listing = dir.dir + "/RUN.OUT";
    std::string long_line;
    std::string text;
};

TEST_F(Viewer, RightStopsAtColumn62AndEndShowsTheLastPage) {
    view("<Enter><Right><Right><Right><Right><Ctrl-Left><End><F7>");
    const auto& w = backend->waits;
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(row_text(w[1], kFirst), "Row 1" + std::string(75, ' '));
    EXPECT_EQ(row_text(w[1], 23, 0, 19), "^|v PgUp PgDn,  <F1>");
    // After the fourth Right the line is shown from column 62 to its cut at 140.
    EXPECT_EQ(row_text(w[5], kFirst + 2), long_line.substr(61, 79) + " ");
    EXPECT_EQ(row_text(w[4], kFirst + 2), long_line.substr(60, 79) + " ");
    EXPECT_EQ(row_text(w[6], kFirst + 2), long_line.substr(0, 79) + " ") << "Ctrl-Left goes back to column 1";
    EXPECT_EQ(row_text(w[7], kFirst + 21, 0, 6), "Row 60 ");
    EXPECT_EQ(row_text(w[7], kFirst, 0, 6), "Row 39 ");
}

TEST_F(Viewer, FindIgnoresCaseAndReportsAMiss) {
    view("<Enter>fROW 45<Enter><F7>");
    const auto& w = backend->waits;
    // The page after the find ends with the matching line.
    const auto found = std::find_if(
        w.begin(), w.end(), [](const kit::CellBuffer& c) { return row_text(c, kFirst + 21, 0, 6) == "Row 45 "; });
    ASSERT_NE(found, w.end());
    EXPECT_EQ(row_text(*found, kFirst, 0, 6), "Row 24 ");

    view("<Enter>fnothing<Enter><F7>");
    EXPECT_NE(row_text(backend->waits.back(), 0).find("nothing not found."), std::string::npos);
    EXPECT_EQ(row_text(backend->waits.back(), kFirst, 0, 5), "Row 1 ") << "the view stays";
}

TEST_F(Viewer, SaveCopiesFromTheMarkOrTheTopToTheBottomOfTheScreen) {
    view("<Enter><Down>m<PgDn>sPART.OUT<Enter><F7>");
    std::string expected;
    for (int i = 2; i <= 44; ++i)
        expected += i == 3 ? long_line.substr(0, 140) + "\n" : "Row " + std::to_string(i) + "\n";
    EXPECT_EQ(read_text_file(dir.dir + "/PART.OUT"), expected);
    // The message line names the lines and the file saved in.
    const std::string said = row_text(backend->waits.back(), 0);
    EXPECT_EQ(said.find(" Lines 2 to 44 saved in "), 0u) << said;
    EXPECT_NE(said.find("PART.OUT"), std::string::npos) << said;

    view("<Enter>sALL.OUT<Enter><F7>");
    std::string top;
    for (int i = 1; i <= 22; ++i) top += i == 3 ? long_line.substr(0, 140) + "\n" : "Row " + std::to_string(i) + "\n";
    EXPECT_EQ(read_text_file(dir.dir + "/ALL.OUT"), top);
    EXPECT_EQ(row_text(backend->waits.back(), 0).find(" Lines 1 to 22 saved in "), 0u);
}

// Save never writes onto the file shown, by any of its names, nor onto a
// file of another of the package's kinds: the file keeps its bytes and the
// message line says why, naming the file.
TEST_F(Viewer, SaveNeverWritesOntoTheFileShownNorAnotherKind) {
    std::filesystem::create_hard_link(listing, dir.dir + "/HARD.OUT");
    std::filesystem::create_symlink(listing, dir.dir + "/SOFT.OUT");
    const std::string save("\x10\xFF\xFF\xFF\xFF\x14", 6);
    ASSERT_TRUE(kit::rewrite_file(dir.dir + "/W.OUT", std::string_view(save), kit::FileKind::save_file).ok);
    const std::pair<const char*, const char*> cases[] = {
        {"RUN.OUT", "is the file being read"},
        {"run.out", "is the file being read"},
        {"HARD.OUT", "is the file being read"},
        {"SOFT.OUT", "is the file being read"},
        {"W.OUT", "is a save file of the package"},
        // The package's own files, there or not: said whole, in the words
        // of a save.
        {"ZOLM.LOG", " Output ZOLM.LOG is the run log of the package: nothing was saved."},
        {"ZOLM90.CFG", " Output ZOLM90.CFG is the configuration file of the package: nothing was saved."},
    };
    for (const auto& [name, says] : cases) {
        SCOPED_TRACE(name);
        view(std::string("<Enter><Down>m<PgDn>s") + name + "<Enter><Esc><F7>");
        EXPECT_EQ(read_text_file(listing), text);
        EXPECT_EQ(read_text_file(dir.dir + "/W.OUT"), save);
        bool said = false;
        for (const auto& w : backend->waits)
            for (int row = 0; row < 25; ++row) said = said || row_text(w, row).find(says) != std::string::npos;
        EXPECT_TRUE(said);
    }
}

// Save answered "Overwrite" replaces the file's contents with the range;
// the file keeps its mode.
TEST_F(Viewer, SaveOverAFileKeepsItsMode) {
    pcstuff().SETRUN[4] = 3;
    const std::string part = dir.dir + "/PART.OUT";
    ASSERT_TRUE(kit::rewrite_file(part, std::string_view("an older copy\n")).ok);
    ASSERT_EQ(::chmod(part.c_str(), 0600), 0);
    view("<Enter>sPART.OUT<Enter><Enter><F7>");
    std::string top;
    for (int i = 1; i <= 22; ++i) top += i == 3 ? long_line.substr(0, 140) + "\n" : "Row " + std::to_string(i) + "\n";
    EXPECT_EQ(read_text_file(part), top);
    struct stat st {};
    ASSERT_EQ(::stat(part.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Overwrite on a full disk: the range is written beside the old file,
// which stays whole when that fails, and the message says why.
TEST_F(Viewer, SaveOverAFileOnAFullDiskKeepsTheOldFile) {
    pcstuff().SETRUN[4] = 3;
    const std::string part = dir.dir + "/PART.OUT";
    const std::string old = "an older copy of some lines, longer than the disk has room for\n";
    ASSERT_TRUE(kit::rewrite_file(part, std::string_view(old)).ok);
    {
        const FileSizeLimit limit(16);
        view("<Enter>sPART.OUT<Enter><Enter><F7>");
    }
    EXPECT_EQ(read_text_file(part), old);
    bool said = false;
    for (const auto& w : backend->waits)
        for (int row = 0; row < 25; ++row)
            said = said || row_text(w, row).find("I/O Error writing Output: File too large") != std::string::npos;
    EXPECT_TRUE(said);
}

// A listing another program holds (a run writing it) is said before the
// question whether to overwrite it, by any name, and kept as it is.
TEST_F(Viewer, SaveOntoAListingAnotherProgramHoldsIsSaidBeforeTheQuestion) {
    pcstuff().SETRUN[4] = 1;
    const std::string held = dir.dir + "/HELD.OUT";
    ASSERT_TRUE(kit::rewrite_file(held, std::string_view(text)).ok);
    std::filesystem::create_symlink(held, dir.dir + "/LINK.OUT");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(held.c_str(), O_RDONLY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    for (const std::string name : {"HELD.OUT", "held.out", "LINK.OUT"}) {
        SCOPED_TRACE(name);
        view("<Enter>s" + name + "<Enter><Esc><F7>");
        bool refused = false, asked = false;
        for (const auto& w : backend->waits) {
            for (int row = 0; row < 25; ++row) {
                const std::string shown = row_text(w, row);
                // The row keeps the message's head and its end, which
                // names the holder's process.
                refused = refused || shown.find(", process " + std::to_string(child) + ")") != std::string::npos;
                asked = asked || shown.find("already exists.") != std::string::npos;
            }
        }
        EXPECT_TRUE(refused);
        EXPECT_FALSE(asked);
        EXPECT_EQ(read_text_file(held), text);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// The listing is UTF-8 (an older one PC-set bytes): the screen shows the
// letters and frames as PC-set cells, and a saved range is UTF-8 again.
TEST_F(Viewer, AUtf8ListingShowsItsLettersAndIsSavedAsUtf8) {
    const std::string jose = "Jos\xC3\xA9 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90";
    ASSERT_TRUE(kit::rewrite_file(listing, jose + "\nCaf\x82\n").ok);
    view("<Enter>sPART.OUT<Enter><F7>");
    ASSERT_GE(backend->waits.size(), 2u);
    EXPECT_EQ(row_text(backend->waits[1], kFirst, 0, 8), "Jos\x82 \xDA\xC4\xBF ");
    EXPECT_EQ(row_text(backend->waits[1], kFirst + 1, 0, 4), "Caf\x82 ");
    EXPECT_EQ(read_text_file(dir.dir + "/PART.OUT"), jose + "\nCaf\xC3\xA9\n");
}

TEST_F(Viewer, PrintHandsTheMarkedRangeToThePrinterOrWritesTheFileItNames) {
    std::string marked;  // from the marked second line to the bottom of the screen
    for (int i = 2; i <= 23; ++i)
        marked += i == 3 ? long_line.substr(0, 140) + "\n" : "Row " + std::to_string(i) + "\n";
    std::ofstream(dir.dir + "/print.sh") << "cat \"$1\" > \"$(dirname \"$0\")/printed\"\n";
    std::ofstream(dir.dir + "/fail.sh") << "exit 1\n";
    testkit::ScopedEnv tmp("TMPDIR", dir.dir);
    {
        testkit::ScopedEnv print("ZOLMPRINT", "/bin/sh " + dir.dir + "/print.sh");
        view("<Enter><Down>mt<F7>");
        EXPECT_EQ(read_text_file(dir.dir + "/printed"), marked);
        // Whole on the row: the lines and the file printed, and the print
        // command, never the scratch copy it was handed (gone by now).
        const std::string line = row_text(backend->waits.back(), 0);
        EXPECT_EQ(line.substr(0, 18), " Lines 2 to 23 of ") << line;
        EXPECT_NE(line.find(" printed with /bin/sh "), std::string::npos) << line;
        EXPECT_EQ(line.find("zolmview"), std::string::npos) << line;
    }
    {
        // A print command that fails is reported, with where the output is
        // kept (the message's end, when it is longer than the row).
        testkit::ScopedEnv print("ZOLMPRINT", "/bin/sh " + dir.dir + "/fail.sh");
        view("<Enter><Down>mt<F7>");
        const std::string line = row_text(backend->waits.back(), 0);
        EXPECT_EQ(line.find(" Lines 2 to 23 not printed (print failed); copy /"), 0u) << line;
        EXPECT_NE(line.find("/zolm-prn-"), std::string::npos) << line;
    }
    {
        // PRINTER naming a file: the range is written to it.
        testkit::ScopedCwd here(dir.dir);
        put_text(pcstuff().PRINTER, "P.TX");
        view("<Enter><Down>mt<F7>");
        EXPECT_EQ(read_text_file(dir.dir + "/P.TX"), marked);
    }
}

// A print that stops short says what stopped it: a copy the temporary
// folder has no room for (nothing printed, nothing left there), or a print
// command whose program is not there (named; the copy kept and named).
TEST_F(Viewer, APrintThatStopsShortSaysWhatStoppedIt) {
    testkit::ScopedEnv tmp("TMPDIR", dir.dir);
    const auto left = [&] {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.dir))
            n += e.path().filename().string().rfind("zolm", 0) == 0 ? 1 : 0;
        return n;
    };
    {
        testkit::ScopedEnv print("ZOLMPRINT", "/bin/cat");
        {
            const FileSizeLimit limit(16);
            view("<Enter><Down>mt<F7>");
        }
        const std::string line = row_text(backend->waits.back(), 0);
        EXPECT_EQ(kit::trim(line), "Lines 2 to 23 not printed: cannot copy to " + dir.dir + ": File too large");
        EXPECT_EQ(left(), 0u);
    }
    {
        const std::string missing = "nolpr";  // on no PATH
        testkit::ScopedEnv print("ZOLMPRINT", missing);
        view("<Enter><Down>mt<F7>");
        const std::string line = row_text(backend->waits.back(), 0);
        EXPECT_EQ(line.find(" Lines 2 to 23 not printed (no " + missing + "); copy " + dir.dir + "/zolm-prn-"), 0u)
            << line;
        EXPECT_NE(line.find(".prn "), std::string::npos) << line;
        EXPECT_EQ(left(), 1u) << "the copy kept";
    }
}

TEST_F(Viewer, EscapeAtTheNamePromptLeavesAndTheScreenIsRestored) {
    start("<Esc>");
    const std::string before = row(5);
    MXVIEW();
    EXPECT_EQ(row(5), before);
    EXPECT_EQ(backend->waits.size(), 1u);
}

// A FIFO under the listing's name is never waited on: with nothing
// writing to it the viewer shows it empty, and F7 leaves.
TEST_F(Viewer, AFifoIsShownEmptyWithoutWaiting) {
    std::filesystem::remove(listing);
    ASSERT_EQ(::mkfifo(listing.c_str(), 0600), 0);
    ::alarm(20);  // a wait for a writer would end the tests here
    view("<Enter><F7>");
    ::alarm(0);
    ASSERT_EQ(backend->waits.size(), 2u);
    EXPECT_EQ(row_text(backend->waits[1], kFirst), std::string(80, ' '));
}

}  // namespace
}  // namespace sx_test
