// Sessions driven by key scripts on the headless screen: keying cases in
// the table and in the form, saving, quitting and opening the file again.
#include <gtest/gtest.h>

#include "dataentry/kidch.h"
#include "dataentry/kiform.h"
#include "dataentry/kisession.h"
#include "dataentry/tests/kisheet.h"
#include "platform/kit/headless.h"

namespace {

using namespace zolm::ki;
namespace curses = zolm::curses;
namespace kit = zolm::kit;

// A session on the headless screen with a key script that ends it.
struct SessionRun {
    std::unique_ptr<kit::Screen> screen;
    KiWindows wins;
    Settings settings;
    RunState run;

    // With a dump file the script may run out before the session ends:
    // the screen is then dumped and the process ends with code 3.
    void play(const DataFile& f, std::string_view keys, int mode = 0, const std::string& dump = "") {
        auto script = kit::parse_key_script(keys);
        ASSERT_EQ(script.error, "");
        screen = std::make_unique<kit::Screen>(std::make_unique<kit::HeadlessBackend>(script.keys, dump));
        curses::initscr(*screen);
        wins = makewins(settings);
        ASSERT_TRUE(session_loop(f, settings, wins, mode, run));
    }
    ~SessionRun() {
        if (curses::isstarted()) curses::endwin();
    }
};

// Text row r of a screen dump.
std::string dump_row(const std::string& dump, int r) {
    std::size_t at = 0;
    for (int i = 0; i < r && at != std::string::npos; ++i) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
}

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

TEST(Session, ANewCaseSavedWithAltSIsStoredOnce) {
    kit_test::TempDir dir;
    kit_test::ScopedCwd cwd(dir.path());
    const DataFile f = kisheet::numeric_file("T", 2, 10);
    kisheet::write_file(dir, f, 1);
    DataFile open = kisheet::numeric_file(dir / "T", 2, 10);
    open.no_cases = 0;
    {
        SessionRun r;
        r.play(open, "<Down>5<Alt-S><Up><Alt-S><Esc>");
    }
    std::string two = kisheet::numeric_case(f, 1);
    std::string added(static_cast<std::size_t>(f.reclen), '\x01');
    std::string message;
    ASSERT_EQ(storeval(f.vars[0], added, "5", &message), 1);
    EXPECT_EQ(kit_test::read_text(dir / "T.KIA"), two + added);
}

TEST(Session, CasesKeyedInBothViewsAreSavedAndShownAgain) {
    kit_test::TempDir dir;
    kit_test::ScopedCwd cwd(dir.path());
    const DataFile f = kisheet::numeric_file("T", 3, 10);
    kisheet::write_file(dir, f, 3);
    DataFile open = kisheet::numeric_file(dir / "T", 3, 10);
    open.no_cases = 0;
    {
        SessionRun r;
        // Table: a new case after the last; form: one more; table: case 2 changed.
        r.play(open,
               "<Alt-C>41<Enter>42<Enter>43<Enter>"
               "<F6>51<Enter>52<Enter>53<Enter><Esc>"
               "<Ctrl-Home><Down>99<Enter><Alt-S><Esc>");
    }
    const std::string expected =
        cases_of({kisheet::numeric_case(f, 1), numbers(f, {"99", "22", "23"}), kisheet::numeric_case(f, 3),
                  numbers(f, {"41", "42", "43"}), numbers(f, {"51", "52", "53"})});
    EXPECT_EQ(kit_test::read_text(dir / "T.KIA"), expected);
    EXPECT_NE(kit_test::read_text(dir / "kidef.def").find("T"), std::string::npos);

    // Opened again: the same cases on the rows, the status line on case 1.
    DataFile again;
    again.name = dir / "T";
    ASSERT_TRUE(getchk(again).ok);
    const std::string dump = dir / "screen.txt";
    EXPECT_EXIT(
        {
            SessionRun r;
            r.play(again, "<Ctrl-End><F6>", 0, dump);
        },
        testing::ExitedWithCode(kit::kScriptEndExit), "");
    const std::string screen = kit_test::read_text(dump);
    EXPECT_EQ(dump_row(screen, 0).substr(26, 12), "Case:      5");
    EXPECT_EQ(dump_row(screen, 2).substr(0, 35), "     V1                         51 ");
    EXPECT_EQ(dump_row(screen, 4).substr(0, 35), "     V3                         53 ");
    EXPECT_EQ(kit_test::read_text(dir / "T.KIA"), expected);
}

}  // namespace
