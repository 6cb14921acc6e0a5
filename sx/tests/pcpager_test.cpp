#include "sx/console/pcpager.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"
#include "platform/units/units.h"
#include "sx/console/listing_reader.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"
#include "testkit/files.h"

namespace sx_test {
namespace {

std::string temp_name(const char* what) {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "zolm_sx_" + t->name() + "_" + std::to_string(::getpid()) + "_" + what;
}

TEST(ListingReaderTest, StepsBackAndStopsAtTheEnds) {
    ListingReader r;
    r.load("\fPage 1\r\none\ntwo\n");
    EXPECT_EQ(r.size(), 3u);
    EXPECT_EQ(r.position(), 3u);
    std::string rec;
    EXPECT_FALSE(r.read(rec));
    r.backspace(2);
    ASSERT_TRUE(r.read(rec));
    EXPECT_EQ(rec, "one");
    r.backspace(99);
    ASSERT_TRUE(r.read(rec));
    EXPECT_EQ(rec, "Page 1");  // the form feed of the page start is not shown
    EXPECT_FALSE(r.open(temp_name("missing")));
}

class Pager : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        out = temp_name("out.txt");
        std::ofstream f(out, std::ios::binary);
        for (int i = 1; i <= 100; ++i) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "line %03d %s\n", i, i == 100 ? std::string(130, 'w').c_str() : "");
            f << (i % 25 == 1 ? "\f" : "") << buf;
        }
    }
    void TearDown() override {
        console_tee().stop();
        std::remove(out.c_str());
        std::remove(other_tee().c_str());
        SxScreenTest::TearDown();
    }
    // Runs one pause with the output on the screen rows above the prompt,
    // the console tee running into tee_file ("" for none) and OUTFILE set
    // to outfile.
    int pause(const std::string& keys, const std::string& outfile, const std::string& tee_file = "") {
        start(keys);
        scr->define_window(1, 0, 0, 24, 79, 31);
        scr->clear_window(1);
        scr->write_console(1, "program output\r\n");
        EXPECT_TRUE(put_text(pcstuff().OUTFILE, outfile)) << outfile;
        console_tee().stop();
        if (!tee_file.empty()) {
            EXPECT_TRUE(console_tee().start(tee_file)) << tee_file;
        }
        std::int32_t answer = 0;
        PCPRTPAG(11, answer);
        return answer;
    }
    // Output down to the bottom row: its last line, "last", on row 24.
    void full_screen(const std::string& keys) {
        start(keys);
        scr->define_window(1, 0, 0, 24, 79, 31);
        scr->clear_window(1);
        for (int i = 0; i < 25; ++i) scr->write_console(1, i < 24 ? "x\r\n" : "last");
    }
    const kit::CellBuffer& at_wait(std::size_t i) const { return backend->waits.at(i); }
    // A tee file other than the output file.
    std::string other_tee() const { return temp_name("tee.txt"); }
    // Whether the console tee runs into the file.
    static bool tee_on(const std::string& file) { return console_tee().running() && console_tee().file() == file; }

    std::string out;
};

TEST_F(Pager, AnswersInEitherCaseAndToneForOtherKeys) {
    struct Case {
        std::string keys;
        int answer;
        int beeps;
    } cases[] = {{"<Enter>", kPageContinue, 0}, {"q", kPageQuit, 0},
                 {"Q", kPageQuit, 0},           {"n", kPageNoPause, 0},
                 {"N", kPageNoPause, 0},        {"7<Esc><Space>x<Ctrl-A><Enter>", kPageContinue, 5}};
    for (const auto& c : cases) {
        // The tee is left alone: still running into its file.
        EXPECT_EQ(pause(c.keys, "NUL", other_tee()), c.answer) << c.keys;
        EXPECT_EQ(backend->beeps, c.beeps) << c.keys;
        EXPECT_TRUE(tee_on(other_tee())) << c.keys;
    }
    // The prompt on row 24 in the Titl colour; without an output file the
    // arrow keys are not offered.
    const auto& w = at_wait(0);
    EXPECT_EQ(row_text(w, 24, 0, 19), std::string(20, ' '));
    EXPECT_EQ(row_text(w, 24, 19, 78), "  (H)elp,  (Q)uit,  (N)oPause,  (D)os,  or ENTER for more...");
    EXPECT_EQ(w.at(24, 20).attr, 63);
    // Leaving restores the screen and shows the cursor.
    EXPECT_EQ(row(0, 0, 13), "program output");
    EXPECT_EQ(row(24, 19, 30), std::string(12, ' '));
    EXPECT_TRUE(scr->cursor_visible());
}

TEST_F(Pager, HelpBoxAndDebugLevels) {
    EXPECT_EQ(pause("h<Space><F1><Space>H<Space><Alt-3><Enter>", out), kPageContinue);
    EXPECT_EQ(pcunits().ndebug(), 3);
    const auto& w = at_wait(1);
    EXPECT_EQ(row_text(w, 14), std::string(80, '\xC4'));
    EXPECT_EQ(row_text(w, 15, 3, 66), "Use the arrow keys, PgUp, PgDn to scroll through program output.");
    EXPECT_EQ(row_text(w, 17, 5, 68), " (N)oPause  - Turns off page pausing (continuous program output)");
    EXPECT_EQ(row_text(w, 23, 5, 32), "Press any key to continue...");
    EXPECT_EQ(row_text(w, 24, 1, 18), "    \x1B\x12\x1A PgUp PgDn,");
    EXPECT_EQ(row_text(at_wait(2), 14, 0, 5), std::string(6, ' '));     // gone again
    EXPECT_EQ(row_text(at_wait(3), 14, 0, 5), std::string(6, '\xC4'));  // F1 as H
    pause("H<Space><Enter>", "NUL");
    EXPECT_EQ(row_text(at_wait(1), 15, 3, 69), "Output viewing is unavailable since you set the output file to NUL.");
}

TEST_F(Pager, ScrollBackWindows) {
    struct Case {
        std::string key;
        std::string top;
        std::string bottom;
    } cases[] = {
        {"<Left>", "line 077", "line 100"}, {"<End>", "line 077", "line 100"}, {"<Up>", "line 076", "line 099"},
        {"<Home>", "line 001", "line 024"}, {"<PgDn>", "line 098", ""},  // the last 3 lines, rows 3..23 blank
    };
    for (const auto& c : cases) {
        // The tee into another file is stopped for the scroll-back and the
        // tee into the output file started when leaving.
        pause(c.key + "<Enter>", out, other_tee());
        const auto& w = at_wait(1);
        EXPECT_EQ(row_text(w, 0, 0, 7), c.top) << c.key;
        EXPECT_EQ(sx_trim(row_text(w, 23, 0, 7)), c.bottom) << c.key;
        EXPECT_EQ(row_text(w, 24, 1, 18), "    \x1B\x12\x1A PgUp PgDn,");  // prompt stays
        EXPECT_TRUE(tee_on(out)) << c.key;
    }
    // Moves by 21 lines, by one line, and to the right edge of a record.
    pause("<Home><PgDn><Down><Up><Up><Ctrl-Right><Right><Ctrl-Left><Tab><Enter>", out);
    EXPECT_EQ(row_text(at_wait(2), 0, 0, 7), "line 022");
    EXPECT_EQ(row_text(at_wait(3), 0, 0, 7), "line 023");
    EXPECT_EQ(row_text(at_wait(5), 0, 0, 7), "line 021");
    const auto& right = at_wait(6);  // column 62: characters 62..140
    EXPECT_EQ(right.at(0, 0).ch, 17);
    pause("<End><Ctrl-Right><Enter>", out);
    EXPECT_EQ(at_wait(2).at(23, 0).ch, 17);
    EXPECT_EQ(row_text(at_wait(2), 23, 1, 10), std::string(10, 'w'));
    pause("<End><Enter>", out);
    EXPECT_EQ(at_wait(1).at(23, 79).ch, 16);  // the record goes on to the right
    EXPECT_EQ(at_wait(1).at(22, 79).ch, ' ');
    EXPECT_EQ(backend->beeps, 0);
    pause("<End><Tab><Enter>", out);
    EXPECT_EQ(backend->beeps, 1);                // Tab scrolls nothing
    EXPECT_EQ(row(0, 0, 13), "program output");  // the screen is back
}

TEST_F(Pager, UnreadableOutputSwitchesScrollBackOff) {
    const std::string missing = temp_name("missing");
    std::remove(missing.c_str());
    EXPECT_EQ(pause("<Up><Up><Enter>", missing, other_tee()), kPageContinue);
    EXPECT_TRUE(tee_on(missing));  // the tee stopped and restarted at once
    std::remove(missing.c_str());
    EXPECT_EQ(row_text(at_wait(0), 24, 1, 18), "    \x1B\x12\x1A PgUp PgDn,");
    EXPECT_EQ(row_text(at_wait(1), 24, 1, 18), std::string(18, ' '));
    EXPECT_EQ(backend->beeps, 1);
}

TEST_F(Pager, PromptRowScrollsTheScreenAtTheBottom) {
    full_screen("<Enter>");
    std::int32_t answer = 0;
    PCPRTPAG(11, answer);
    EXPECT_EQ(row_text(at_wait(0), 23, 0, 3), "last");
    EXPECT_EQ(row(24, 0, 3), "last");  // restored
}

// Without the key line (the reduced data-manager host) the prompt shows no
// text and the screen is not scrolled for it; the keys answer as before.
TEST_F(Pager, WithoutKeyLineNothingIsDrawnOrScrolled) {
    services().pager.key_line = false;
    full_screen("q");
    std::int32_t answer = 0;
    PCPRTPAG(11, answer);
    EXPECT_EQ(answer, kPageQuit);
    EXPECT_EQ(row_text(at_wait(0), 24, 0, 79), "last" + std::string(76, ' '));
    services().pager.key_line = true;
}

TEST_F(Pager, DosCommandRunsThroughTheShell) {
    const std::string made = temp_name("made.txt");
    std::remove(made.c_str());
    std::string cwd;
    services().pager.set_cwd = [&](const std::string& d) { cwd = d; };
    // The command line is short: the file's name, of a temporary directory
    // of any depth, comes from the environment.
    const testkit::ScopedEnv named("ZOLM_TEST_MADE", made);
    const std::string cmd = "echo ran >$ZOLM_TEST_MADE";
    // Typing: a wrong letter, Backspace, the command; a key after it.
    EXPECT_EQ(pause("dZ<Bksp>" + cmd + "<Enter><Space>n", out), kPageNoPause);
    EXPECT_EQ(read_text_file(made), "ran\n");
    EXPECT_FALSE(cwd.empty());
    EXPECT_EQ(row_text(at_wait(2), 24, 0, 13), "DOS Command> Z");
    EXPECT_EQ(row_text(at_wait(3), 24, 13, 13), " ");  // the Z was taken back
    EXPECT_EQ(row_text(at_wait(4), 24, 0, 13), "DOS Command> e");
    const auto& after = backend->waits.at(backend->waits.size() - 2);
    EXPECT_EQ(row_text(after, 0, 0, 29), " Press any key to continue ...");
    // Back at the prompt.
    EXPECT_EQ(row_text(backend->waits.back(), 24, 21, 27), "(H)elp,");
    std::remove(made.c_str());
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// An interactive run whose listing lines go to the screen and, through the
// console tee, into the output file; the listing's own LINUP and PRTPAG
// start the pages (24 lines each) and call the pager through the service
// hooks. The pager's "quit" skips the instructions of kind 10 of the unit
// table, a file with lines still to be read.
class PagedRun : public Pager {
protected:
    void SetUp() override {
        Pager::SetUp();
        std::remove(out.c_str());
        // OUTFILE holds 64 characters: a short name.
        out = ::testing::TempDir() + "zolm_sx_run_" + std::to_string(::getpid()) + ".out";
        std::remove(out.c_str());
        instructions = ::testing::TempDir() + "zolm_sx_run_" + std::to_string(::getpid()) + ".inp";
        std::ofstream(instructions) << "/PROBLEM\n/END\n";
    }
    void TearDown() override {
        run_units().close(kind_unit());
        run_units().close(6);
        std::remove(instructions.c_str());
        std::remove(temp_name("listing.txt").c_str());
        Pager::TearDown();
    }
    void run(const std::string& keys, std::int32_t viewmode, int lines, std::size_t ahead = 0) {
        start(keys);
        answers.clear();
        backend->ahead = ahead;
        scr->define_window(1, 0, 0, 24, 79, 31);
        scr->clear_window(1);
        reset_library();
        auto& u = pcunits();
        u.page_length() = 24;
        u.print_level() = 1;
        ListingServices& h = services().listing;
        h.pager = [this](std::int32_t unit) {
            answers.push_back(screen_pager(unit));
            return answers.back();
        };
        h.key_waiting = screen_key_waiting;
        h.discard_keys = screen_discard_keys;
        h.show_heading = screen_show_heading;
        QINTER() = true;
        ASSERT_TRUE(put_text(pcstuff().OUTFILE, out));
        pcstuff().VIEWMODE = static_cast<std::int16_t>(viewmode);
        console_tee().stop();
        if (viewmode != 3) {
            ASSERT_TRUE(console_tee().start(out));
        }
        open_instructions();
        // The listing file on unit 6, which a move to the screen closes.
        run_units().close(6);
        zolm::units::OpenSpec listing;
        listing.file = temp_name("listing.txt");
        listing.carriage_control = true;
        ASSERT_EQ(run_units().open(6, listing), 0);
        const auto quit = [this] { return !answers.empty() && answers.back() == kPageQuit; };
        PRTPAG();  // the first page of the problem
        for (int i = 1; i <= lines && !quit(); ++i) {
            LINUP(1, 0);
            if (!quit()) emit("line " + std::to_string(i));
        }
    }
    void emit(const std::string& text) {
        if (pcstuff().VIEWMODE == 3) return;  // the listing goes to its file alone
        scr->write_console(1, text + "\r\n");
        console_tee().copy(' ', text);
    }
    // Kind 10 of the unit table open on the instructions, from their start.
    void open_instructions() {
        FLINIT(kStandardUnits, kMaxKinds);
        flunit().open[flunit().at(10)] = 1;
        zolm::units::OpenSpec spec;
        spec.file = instructions;
        spec.status = zolm::units::Status::Old;
        ASSERT_EQ(run_units().open(kind_unit(), spec), 0);
    }
    static std::int32_t kind_unit() { return flunit().unit[flunit().at(10)]; }
    // Whether the instructions were read to their end.
    bool skipped() {
        std::string line;
        return run_units().read_line(kind_unit(), line) != 0;
    }
    std::int32_t vm() const { return pcstuff().VIEWMODE; }

    // Whether the listing left its file for the screen.
    static bool to_screen() { return run_units().file_name(6).empty(); }

    std::string instructions;
    std::vector<std::int32_t> answers;
};

TEST_F(PagedRun, FirstPageNeverPausesAndQuitStops) {
    run("<Enter>q", 1, 100);
    EXPECT_EQ(answers, (std::vector<std::int32_t>{kPageContinue, kPageQuit}));
    EXPECT_EQ(backend->waits.size(), 2u);
    EXPECT_TRUE(skipped());
    EXPECT_EQ(pcunits().page_number(), 3);
}

TEST_F(PagedRun, NoPauseThenContinuous) {
    run("n", 1, 100);
    EXPECT_EQ(answers, (std::vector<std::int32_t>{kPageNoPause}));
    EXPECT_EQ(vm(), 2);
    EXPECT_EQ(pcunits().page_number(), 5);
}

TEST_F(PagedRun, KeyDuringContinuousOutputBringsPausesBack) {
    run("x<Enter>n", 2, 100, 1);  // "x" typed during output is discarded
    EXPECT_EQ(answers, (std::vector<std::int32_t>{kPageContinue, kPageNoPause}));
    EXPECT_EQ(vm(), 2);
    run("", 2, 100);
    EXPECT_EQ(answers.size(), 0u);
    EXPECT_EQ(backend->waits.size(), 0u);
}

TEST_F(PagedRun, OutputOffShowsHeadingsAndAKeyMovesTheListingToTheScreen) {
    run("", 3, 60);
    EXPECT_EQ(row(0, 0, 13), "Page   3      ");  // each heading replaces the last
    EXPECT_FALSE(to_screen());
    run("k<Enter><Enter>", 3, 60, 1);
    EXPECT_TRUE(to_screen());
    EXPECT_EQ(vm(), 1);
    EXPECT_EQ(answers, (std::vector<std::int32_t>{kPageContinue, kPageContinue}));
    EXPECT_TRUE(tee_on(out));  // the tee took over the listing
}

TEST_F(PagedRun, TeeStoppedAndResumedWithoutDuplicatedLines) {
    run("<Up><PgUp><Enter><Home><Enter><Enter>", 1, 96);
    EXPECT_TRUE(tee_on(out));
    console_tee().stop();
    std::ifstream f(out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 96u);
    for (int i = 1; i <= 96; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i - 1)], "line " + std::to_string(i));
    // The scroll-back of page 2's pause saw the lines of page 1 only.
    EXPECT_EQ(row_text(at_wait(1), 23, 0, 7), "line 24 ");
}

}  // namespace
}  // namespace sx_test
