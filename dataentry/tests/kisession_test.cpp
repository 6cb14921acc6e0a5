// Sessions driven by key scripts on the headless screen: keying cases in
// the table and in the form, saving, quitting and opening the file again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "dataentry/commands/kisession.h"
#include "dataentry/screens/kiform.h"
#include "dataentry/store/kidch.h"
#include "dataentry/tests/kiscreen.h"
#include "dataentry/tests/kisheet.h"

namespace {

using namespace zolm::ki;
namespace curses = zolm::curses;
namespace kit = zolm::kit;

// Sessions on the headless screen, each with a key script that ends it
// (or, in shown_at_end, one that runs out while the view is shown).
struct SessionTest : ki_test::KiScreen {
    RunState run;
    void play(const DataFile& f, std::string_view script, int mode = 0) {
        keys(script);
        KiWindows wins = makewins(settings);
        ASSERT_TRUE(session_loop(f, settings, wins, mode, run));
    }
    // The files of a data file T of numeric variables in dir (also the
    // working directory), and its record for a session.
    DataFile open_file(const testkit::TempDir& dir, int nvars, int ncases) {
        cwd.reset();
        cwd = std::make_unique<testkit::ScopedCwd>(dir.path());
        kisheet::write_file(dir, kisheet::numeric_file("T", nvars, 10), ncases);
        DataFile f = kisheet::numeric_file(dir / "T", nvars, 10);
        f.no_cases = 0;
        return f;
    }
    std::unique_ptr<testkit::ScopedCwd> cwd;
    // The screen goes (writing its dump) while its directory is still there.
    void TearDown() override {
        KiScreen::TearDown();
        scr.reset();
        cwd.reset();
    }
};

std::string cases_of(const std::vector<std::string>& recs) {
    std::string out;
    for (const auto& r : recs) out += r;
    return out;
}

std::string numbers(const DataFile& f, std::initializer_list<const char*> values) {
    std::string rec(static_cast<std::size_t>(f.reclen), '\x01');
    std::string message;
    std::size_t i = 0;
    for (const char* v : values) EXPECT_EQ(storeval(f.vars[i++], rec, v, &message), 1);
    return rec;
}

TEST_F(SessionTest, ANewCaseSavedWithAltSIsStoredOnce) {
    testkit::TempDir dir;
    const DataFile open = open_file(dir, 2, 1);
    const DataFile f = kisheet::numeric_file("T", 2, 10);
    play(open, "<Down>5<Alt-S><Up><Alt-S><Esc>");
    std::string two = kisheet::numeric_case(f, 1);
    std::string added(static_cast<std::size_t>(f.reclen), '\x01');
    std::string message;
    ASSERT_EQ(storeval(f.vars[0], added, "5", &message), 1);
    EXPECT_EQ(testkit::read_text(dir / "T.KIA"), two + added);
}

TEST_F(SessionTest, CasesKeyedInBothViewsAreSavedAndShownAgain) {
    testkit::TempDir dir;
    const DataFile open = open_file(dir, 3, 3);
    const DataFile f = kisheet::numeric_file("T", 3, 10);
    // Table: a new case after the last; form: one more; table: case 2 changed.
    play(open,
         "<Alt-C>41<Enter>42<Enter>43<Enter>"
         "<F6>51<Enter>52<Enter>53<Enter><Esc>"
         "<Ctrl-Home><Down>99<Enter><Alt-S><Esc>");
    const std::string expected =
        cases_of({kisheet::numeric_case(f, 1), numbers(f, {"99", "22", "23"}), kisheet::numeric_case(f, 3),
                  numbers(f, {"41", "42", "43"}), numbers(f, {"51", "52", "53"})});
    EXPECT_EQ(testkit::read_text(dir / "T.KIA"), expected);
    EXPECT_NE(testkit::read_text(dir / "kidef.def").find("T"), std::string::npos);

    // Opened again: the same cases on the rows, the status line on case 1.
    DataFile again;
    again.name = dir / "T";
    ASSERT_TRUE(getchk(again).ok);
    const auto rows = shown_at_end([&] { play(again, "<Ctrl-End><F6>"); });
    EXPECT_EQ(rows[0].substr(26, 12), "Case:      5");
    EXPECT_EQ(rows[2].substr(0, 35), "     V1                         51 ");
    EXPECT_EQ(rows[4].substr(0, 35), "     V3                         53 ");
    EXPECT_EQ(rows[23], " F1 Help    F2 File    F3 Edit    F4 Select                  F6 View    F7 Quit ");
    EXPECT_EQ(testkit::read_text(dir / "T.KIA"), expected);
}

TEST_F(SessionTest, NamesTypedOverTheHeaderLineAreSavedWithTheDefinitions) {
    testkit::TempDir dir;
    const DataFile open = open_file(dir, 3, 1);
    // The second name is cancelled; the third is reached with Right.
    play(open, "<Ctrl-Up>AGE<Enter>X<Esc><Right>SEX<Enter><Esc>");
    DataFile again;
    again.name = dir / "T";
    ASSERT_TRUE(getchk(again).ok);
    ASSERT_EQ(again.vars.size(), 3u);
    EXPECT_EQ(again.vars[0].name, "AGE");
    EXPECT_EQ(again.vars[1].name, "V2");
    EXPECT_EQ(again.vars[2].name, "SEX");
}

TEST_F(SessionTest, TheTableViewShowsItsLinesFromTheOffset) {
    testkit::TempDir dir;
    const DataFile open = open_file(dir, 10, 2);
    const auto rows = shown_at_end([&] { play(open, "<Right><Right><Right><Right><Right><Right><Right><Right>"); });
    EXPECT_EQ(rows[0].substr(26), "Case:      1    Autosave: Off    V1        :        11");
    std::string header, first, second;
    for (int v = 3; v <= 10; ++v) {
        header += ("V" + std::to_string(v) + "          ").substr(0, 10);
        first += "       1" + std::to_string(v % 10) + " ";
        second += "       2" + std::to_string(v % 10) + " ";
    }
    // V10 holds 20 in case 1 and 30 in case 2.
    first.replace(first.size() - 10, 10, "       20 ");
    second.replace(second.size() - 10, 10, "       30 ");
    EXPECT_EQ(rows[1], header);
    EXPECT_EQ(rows[2], first);
    EXPECT_EQ(rows[3], second);
    EXPECT_EQ(rows[4], std::string(80, ' '));
    EXPECT_EQ(rows[25 - 2], std::string(keybar_text(0)));
}

TEST_F(SessionTest, GoToCaseChosenFromTheEditMenuRunsAsIfTyped) {
    testkit::TempDir dir;
    const DataFile open = open_file(dir, 2, 100);
    for (const char* keys : {"<F3><Down><Down><Enter>50<Enter>", "<Alt-G>50<Enter>"}) {
        SCOPED_TRACE(keys);
        const auto rows = shown_at_end([&] { play(open, keys); });
        EXPECT_EQ(rows[0].substr(26, 12), "Case:     50");
        EXPECT_EQ(rows[2].substr(0, 20), "      451       452 ");
        EXPECT_EQ(rows[22].substr(0, 20), "      651       652 ");
    }
}

// A go-to past the last case a selection shows finds none: the view stays
// on the case it was on, and a value keyed then changes that case (never
// a new case after the last, never a value lost).
TEST_F(SessionTest, GoToCaseThatFindsNoSelectedCaseStaysOnTheCurrentOne) {
    const struct {
        const char* select;
        int on;  // the case the view is on when the selection is in force
    } cases[] = {{"V1 = 81 or V1 = 181", 8}, {"V1 = 231 or V1 = 241", 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        testkit::TempDir dir;
        const DataFile open = open_file(dir, 2, 30);
        const DataFile f = kisheet::numeric_file("T", 2, 10);
        // The two boxes (no case found; the selection must be cleared first) take a key each.
        const std::string keys = std::string("<F4>") + c.select + "<Enter><Alt-G>30<Enter>xx";
        const auto rows = shown_at_end([&] { play(open, keys); });
        char status[16], row[32];
        std::snprintf(status, sizeof status, "Case: %6d", c.on);
        std::snprintf(row, sizeof row, "%9d %9d ", 10 * c.on + 1, 10 * c.on + 2);
        EXPECT_EQ(rows[0].substr(26, 12), status);
        EXPECT_EQ(rows[2].substr(0, 20), row);
        play(open, keys + "99<Enter><Alt-S><Esc>");
        const std::string second = std::to_string(10 * c.on + 2);
        std::vector<std::string> recs;
        for (int n = 1; n <= 30; ++n)
            recs.push_back(n == c.on ? numbers(f, {"99", second.c_str()}) : kisheet::numeric_case(f, n));
        EXPECT_EQ(testkit::read_text(dir / "T.KIA"), cases_of(recs));
    }
}

TEST_F(SessionTest, AutosaveSavesAfterValuesInElevenRows) {
    struct Case {
        const char* toggles;
        std::size_t cases_saved;
    };
    for (const Case c : {Case{"<Alt-->", 12}, Case{"", 1}, Case{"<Alt--><Alt-->", 1}}) {
        SCOPED_TRACE(c.toggles);
        testkit::TempDir dir;
        const DataFile open = open_file(dir, 1, 1);
        std::string keys = std::string(c.toggles) + "<Alt-C>";
        for (int i = 0; i < 11; ++i) keys += "5<Enter>";
        shown_at_end([&] { play(open, keys); });
        EXPECT_EQ(testkit::read_text(dir / "T.KIA").size(), c.cases_saved * static_cast<std::size_t>(open.reclen));
    }
}

// An autosave that cannot write shows why in a box, which the next key
// typed answers; the keys typed after that go on into the table, nothing
// typed lost.
TEST_F(SessionTest, KeysAfterAFailedAutosavesBoxReachTheTable) {
    testkit::TempDir dir;
    const DataFile open = open_file(dir, 1, 1);
    // A directory in the definition file's place: it cannot be replaced.
    std::filesystem::remove(dir / "T.DCH");
    dir.mkdir("T.DCH");
    dir.put("T.DCH/in", "");
    std::string keys = "<Alt--><Alt-C>";
    for (int i = 1; i <= 11; ++i) keys += std::to_string(i) + "<Enter>";
    auto rows = shown_at_end([&] { play(open, keys); });
    std::string shown;
    for (const auto& r : rows) shown += r.substr(16, 48);
    EXPECT_NE(shown.find("cannot write"), std::string::npos) << shown;

    rows = shown_at_end([&] { play(open, keys + "x12<Enter>13<Enter>99<Enter>"); });
    for (int i = 1; i <= 14; ++i) {
        char row[16];
        std::snprintf(row, sizeof row, "%9d ", i < 14 ? i : 99);
        EXPECT_EQ(rows.at(static_cast<std::size_t>(2 + i)).substr(0, 10), row) << i;
    }
    EXPECT_EQ(rows.at(17).substr(0, 10), "      *** ");
}

// While verifying nothing keyed is stored, so autosave has nothing to save:
// eleven rows keyed again with autosave on give no refused save (no bell).
TEST_F(SessionTest, AutosaveRestsWhileVerifying) {
    testkit::TempDir dir;
    const DataFile open = open_file(dir, 2, 12);
    const std::string cases = testkit::read_text(dir / "T.KIA");
    std::string keys = "<Alt--><Alt-V>";
    for (int i = 1; i <= 11; ++i) keys += "<Right>" + std::to_string(10 * i + 2) + "<Enter>";
    play(open, keys + "<Esc>n<Enter><Esc>");
    EXPECT_EQ(bells, 0);
    EXPECT_EQ(testkit::read_text(dir / "T.KIA"), cases);
    const std::string report = testkit::read_text(dir / "T.ver");
    EXPECT_EQ(report.find(" Case "), std::string::npos) << report;
}

// Alt-V on a file without cases only sounds the bell; on stored cases the
// identification values may not be keyed again (the bell), and the period
// is written to the report while the cases stay as stored.
TEST_F(SessionTest, VerificationNeedsStoredCasesAndKeepsTheirIdValues) {
    testkit::TempDir dir;
    DataFile empty = open_file(dir, 2, 0);
    empty.no_cases = 1;
    play(empty, "<Alt-V><Esc>");
    EXPECT_EQ(bells, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "T.ver"));

    const DataFile open = open_file(dir, 2, 2);
    const std::string cases = testkit::read_text(dir / "T.KIA");
    play(open, "<Alt-V>7<Esc>n<Enter><Esc>");
    EXPECT_EQ(bells, 1);
    const std::string report = testkit::read_text(dir / "T.ver");
    EXPECT_EQ(report.rfind("\n          Verification  ", 0), 0u) << report;
    EXPECT_NE(report.find("\n          stop verifying "), std::string::npos) << report;
    EXPECT_EQ(report.find(" Case "), std::string::npos) << report;
    EXPECT_EQ(testkit::read_text(dir / "T.KIA"), cases);
}

// A row keyed before Alt-V is stored first; the save question then decides
// whether the case file is saved before verification starts.
TEST_F(SessionTest, StartingVerificationAsksToSaveChangedCases) {
    struct Case {
        const char* answer;
        const char* rest;  // the keys that end the session from there
        bool saved;
    };
    for (const Case c : {Case{"n", "<Esc>n<Enter><Esc>n<Enter>", false}, Case{"y", "<Esc>n<Enter><Esc>", true}}) {
        SCOPED_TRACE(c.answer);
        testkit::TempDir dir;
        const DataFile open = open_file(dir, 2, 2);
        const DataFile f = kisheet::numeric_file("T", 2, 10);
        play(open, std::string("99<Enter><Alt-V>") + c.answer + "<Enter>" + c.rest);
        const std::string first = c.saved ? numbers(f, {"99", "12"}) : kisheet::numeric_case(f, 1);
        EXPECT_EQ(testkit::read_text(dir / "T.KIA"), first + kisheet::numeric_case(f, 2));
        EXPECT_TRUE(std::filesystem::exists(dir / "T.ver"));
    }
}

// While verifying, every move off a row keyed again compares it first: the
// first move stays on the difference, the second writes it to the report.
TEST_F(SessionTest, EveryMoveOffAVerifiedRowComparesItFirst) {
    const std::string line =
        "\n    2                    V2                   22     "
        "                   99     ";
    for (const char* move : {"<Up>", "<Ctrl-Home>", "<Ctrl-End>", "<Alt-G>1<Enter>"}) {
        SCOPED_TRACE(move);
        testkit::TempDir dir;
        const DataFile open = open_file(dir, 3, 3);
        play(open, std::string("<Alt-V><Down><Right>99<Enter>") + move + move + "<Esc>n<Enter><Esc>");
        EXPECT_EQ(bells, 2);
        const std::string report = testkit::read_text(dir / "T.ver");
        const auto at = report.find(line);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(line, at + 1), std::string::npos) << report;
    }
}

// Alt-V from the form view verifies in the table view, which a verified
// file keeps: no refused return to the form.
TEST_F(SessionTest, AltVFromTheFormViewVerifiesInTheTableView) {
    testkit::TempDir dir;
    const DataFile open = open_file(dir, 2, 2);
    const auto rows = shown_at_end([&] { play(open, "<F6><Alt-V>"); });
    EXPECT_EQ(rows[0].substr(40, 13), "Verifying    ");
    EXPECT_EQ(rows[1].substr(0, 20), "V1        V2        ");
    play(open, "<F6><Alt-V><Esc>n<Enter><Esc>");
    EXPECT_EQ(bells, 0);
}

// A report that cannot be written, whether Alt-V starts the period or the
// file is opened for verification: the bell and a message saying why, the
// same from both; verification then goes on without it.
TEST_F(SessionTest, VerificationGoesOnWithoutAReportThatCannotBeWritten) {
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened for verification" : "Alt-V");
        testkit::TempDir dir;
        DataFile open = open_file(dir, 2, 2);
        open.verify = opened ? 1 : 0;
        dir.mkdir("T.ver");
        const std::string start = opened ? "" : "<Alt-V>";
        const auto rows = shown_at_end([&] { play(open, start); });
        std::string box;  // the box's words, one blank between
        for (int r = 0; r < 25; ++r) {
            std::istringstream words(rows[static_cast<std::size_t>(r)].substr(16, 49));
            for (std::string w; words >> w;) box += " " + w;
        }
        EXPECT_NE(box.find("T.ver is not a file: the report is not written there. The differences of this period "
                           "are not reported."),
                  std::string::npos)
            << box;
        bells = 0;
        // No report was written: printing it is not offered at the end.
        play(open, start + "<Enter><Right>5<Enter><Down><Esc><Esc>");
        EXPECT_EQ(bells, 3);  // the report, the difference, the difference left
        EXPECT_TRUE(std::filesystem::is_directory(dir / "T.ver"));
    }
}

}  // namespace
