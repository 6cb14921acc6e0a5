#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/kit/screen/headless.h"
#include "platform/kit/screen/screen.h"

namespace zolm::kit {
namespace {

// A file name of the running test, the same in a death test's child (which
// inherits the tag of the process that started it) and apart from any other
// run of these tests at the same time.
std::string temp_path(const char* name) {
    const char* tag = std::getenv("ZOLM_KIT_TEST_TAG");
    if (tag == nullptr) {
        setenv("ZOLM_KIT_TEST_TAG", std::to_string(getpid()).c_str(), 1);
        tag = std::getenv("ZOLM_KIT_TEST_TAG");
    }
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "zolm_kit_" + t->name() + "_" + tag + "_" + name;
}

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    return lines;
}

std::string padded(std::string s, std::size_t n = 80) {
    s.resize(n, ' ');
    return s;
}

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        dump = temp_path("dump.txt");
        std::remove(dump.c_str());
    }
    void TearDown() override { std::remove(dump.c_str()); }
    std::string dump;
};

// Pictures are pixels (the PNG of the dump) unless a terminal is played
// that shows them in character cells: braille or blocks, not Sixel.
TEST(HeadlessPictures, InCellsOnlyOnAPlayedTerminalWithoutSixel) {
    const char* term = std::getenv("TERM");
    const std::string saved = term != nullptr ? term : "";
    setenv("TERM", "xterm", 1);
    unsetenv("ZOLM_GRAPHICS");
    const struct {
        const char* answer;  // nullptr: no terminal played
        bool cells;
    } cases[] = {
        {nullptr, false},
        {"\x1b[?64;1;2;6;9;15;18;21;22c", true},                  // no Sixel: braille
        {"\x1b[6;20;10t\x1b[?64;1;2;4;6;9;15;18;21;22c", false},  // Sixel with its cell size
    };
    for (const auto& c : cases) {
        HeadlessBackend b(std::vector<Key>{}, "");
        if (c.answer != nullptr) b.play_terminal(c.answer);
        EXPECT_EQ(b.pictures_in_cells(), c.cells) << (c.answer != nullptr ? c.answer : "none");
    }
    if (term != nullptr) setenv("TERM", saved.c_str(), 1);
    else unsetenv("TERM");
}

TEST_F(HeadlessRun, DumpFormatIsTextRowsThenHexAttributeRows) {
    CellBuffer cells;
    cells.put(0, 0, Cell{'A', 0x1F});
    cells.put(0, 1, Cell{218, 0x8C});
    cells.put(24, 79, Cell{'z', 0x07});
    const std::string text = screen_dump(cells);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], padded("A┌", 82));  // the box corner is 3 UTF-8 bytes
    EXPECT_EQ(lines[24], std::string(79, ' ') + "z");
    EXPECT_EQ(lines[25].substr(0, 8), "1F8C0707");
    EXPECT_EQ(lines[25].size(), 160u);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(HeadlessRun, ScriptRunsOutDumpsAndExitsWith3) {
    auto run = [&] {
        Screen scr(std::make_unique<HeadlessBackend>(parse_key_script("x<F1>").keys, dump));
        scr.define_window(1, 2, 0, 2, 79, 0x4E);
        scr.write_at(1, 0, 3, "waiting");
        if (key_code(scr.wait_key()) != 'x') std::exit(10);
        if (key_code(scr.wait_key()) != 259) std::exit(11);
        scr.write_at(1, 0, 3, "again  ");
        scr.wait_key();  // the script is out: dump and exit 3
        std::exit(12);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "");
    const auto lines = read_lines(dump);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[2], padded("   again"));
    EXPECT_EQ(lines[1], padded(""));
    auto attrs = [](const char* hex, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += hex;
        return s;
    };
    // Only the written cells of row 2 took the window's colour.
    EXPECT_EQ(lines[27], attrs("07", 3) + attrs("4E", 7) + attrs("07", 70));
    EXPECT_EQ(lines[26], attrs("07", 80));
}

// A dump that cannot be written (its folder is a file) fails the run: an
// older dump there would pass for this run's screen.
TEST_F(HeadlessRun, ADumpThatCannotBeWrittenFailsTheRun) {
    const std::string blocked = dump + "/dump.txt";
    std::ofstream(dump) << "an older screen\n";
    auto run = [&] {
        Screen scr(std::make_unique<HeadlessBackend>(parse_key_script("").keys, blocked));
        scr.wait_key();
        std::exit(12);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(4), "Cannot write the screen dump");
}

// A dump an earlier run wrote is replaced by the next one, whatever its rows
// showed (a listing's heading); a person's file that is no dump is not.
TEST_F(HeadlessRun, AnEarlierDumpIsReplacedWhateverItShowed) {
    CellBuffer shown;
    const std::string heading = "ZOLM Instruction File   : /tmp/run.inp";
    for (std::size_t c = 0; c < heading.size(); ++c)
        shown.put(0, static_cast<int>(c), Cell{static_cast<std::uint8_t>(heading[c]), 0x07});
    for (const bool listing_only : {false, true}) {
        SCOPED_TRACE(listing_only ? "a listing" : "an earlier dump");
        const std::string before = listing_only ? heading + "\n" : screen_dump(shown);
        std::ofstream(dump, std::ios::binary | std::ios::trunc) << before;
        auto run = [&] {
            Screen scr(std::make_unique<HeadlessBackend>(parse_key_script("").keys, dump));
            scr.wait_key();
            std::exit(12);
        };
        if (listing_only) {
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(4), "Cannot write the screen dump");
            std::ifstream in(dump, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
        } else {
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "");
            const std::vector<std::string> lines = read_lines(dump);
            ASSERT_EQ(lines.size(), 50u);
            EXPECT_EQ(lines[0], padded(""));
        }
    }
}

// The program's screen from the environment: inline script, dump at exit.
TEST_F(HeadlessRun, ScreenFromEnvironmentInlineScriptAndDumpAtExit) {
    EXPECT_FALSE(screen_is_open());  // nothing in this process opened it
    auto run = [&] {
        setenv("ZOLM_SCREEN", "headless", 1);
        setenv("ZOLM_KEYS", "<Alt-X>q", 1);
        setenv("ZOLM_SCREEN_DUMP", dump.c_str(), 1);
        Screen& s = screen();
        if (!screen_is_open()) std::exit(10);
        if (key_code(s.wait_key()) != 845) std::exit(11);
        s.write_at(0, 0, 0, "bye");
        std::exit(0);  // an orderly end also writes the dump
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    const auto lines = read_lines(dump);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], padded("bye"));
}

TEST_F(HeadlessRun, KeyScriptFromAFile) {
    const std::string script = temp_path("keys.txt");
    std::ofstream(script) << "ab\n<Enter>\n";
    auto run = [&] {
        setenv("ZOLM_SCREEN", "headless", 1);
        unsetenv("ZOLM_KEYS");
        setenv("ZOLM_KEYS_FILE", script.c_str(), 1);
        setenv("ZOLM_SCREEN_DUMP", dump.c_str(), 1);
        Screen& s = screen();
        std::string typed;
        for (;;) {
            const Key k = s.wait_key();
            if (key_code(k) == 413) break;
            typed.push_back(static_cast<char>(k.character));
        }
        s.write_console(0, typed);
        s.wait_key();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "");
    std::remove(script.c_str());
    const auto lines = read_lines(dump);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], padded("ab"));
}

// A script in ZOLM_KEYS is typed as it stands, even where a file bears its
// text as a name.
TEST_F(HeadlessRun, AScriptIsNeverTakenForTheFileOfThatName) {
    const std::string dir = temp_path("cwd");
    ::mkdir(dir.c_str(), 0700);  // again in the death test's child
    std::ofstream(dir + "/<Esc>") << "x";
    auto run = [&] {
        if (::chdir(dir.c_str()) != 0) std::exit(10);
        setenv("ZOLM_SCREEN", "headless", 1);
        setenv("ZOLM_KEYS", "<Esc>", 1);
        unsetenv("ZOLM_KEYS_FILE");
        std::exit(screen().wait_key() == key_from_name("Esc") ? 0 : 11);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    std::remove((dir + "/<Esc>").c_str());
    ::rmdir(dir.c_str());
}

// The script is given one way, from a file that can be read.
TEST_F(HeadlessRun, AKeyScriptGivenTwiceOrFromNoFileEndsWithAMessage) {
    const std::string script = temp_path("keys.txt");
    std::ofstream(script) << "ab";
    const struct {
        const char* keys;
        std::string file;
        const char* said;
    } cases[] = {
        {"x", script, "ZOLM_KEYS and ZOLM_KEYS_FILE are both set"},
        {"", temp_path("missing.txt"), "ZOLM_KEYS_FILE: cannot read the key script .*missing.txt"},
        {"", ::testing::TempDir(), "ZOLM_KEYS_FILE: cannot read the key script"},
    };
    for (const auto& c : cases) {
        auto run = [&] {
            setenv("ZOLM_SCREEN", "headless", 1);
            setenv("ZOLM_KEYS", c.keys, 1);
            setenv("ZOLM_KEYS_FILE", c.file.c_str(), 1);
            screen();
            std::exit(0);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(4), c.said) << c.file;
    }
    std::remove(script.c_str());
}

// Programs that keep their place in one file share one script: each goes
// on where the one before stopped, keys typed and not read included, and
// the script's end ends the last one with 3. A program with another script
// reads its own from the start and leaves the place alone.
TEST_F(HeadlessRun, ProgramsKeepingAPlaceShareOneScript) {
    // Each program is a child of this process as it stands, so that the
    // place file stays from one to the next.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string place = temp_path("place");
    std::remove(place.c_str());
    // A program: takes `reads` keys (wait_key), then ends with 0; exits
    // with 20 + k when key k is not the one expected.
    auto program = [&](const char* script, std::string expected) {
        setenv("ZOLM_SCREEN", "headless", 1);
        setenv("ZOLM_KEYS", script, 1);
        unsetenv("ZOLM_KEYS_FILE");
        setenv("ZOLM_KEYS_PLACE", place.c_str(), 1);
        Screen& s = screen();
        for (std::size_t k = 0; k < expected.size(); ++k)
            if (s.wait_key().character != expected[k]) std::exit(20 + static_cast<int>(k));
        std::exit(0);
    };
    const char* road = "<Wait>ab<Wait>cd<Wait>e";
    EXPECT_EXIT(program(road, "a"), ::testing::ExitedWithCode(0), "");
    // "b" was typed with "a" and not read: it waits for the next program.
    EXPECT_EXIT(program(road, "bc"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(program("<Wait>xy", "x"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(program(road, "de"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(program(road, "z"), ::testing::ExitedWithCode(kScriptEndExit), "");
    std::remove(place.c_str());
}

// A place file that names no place in a script (garbage, a number too
// large, a place past the script) ends the run with a message: the script
// never starts again silently. Another script's place is left alone.
TEST_F(HeadlessRun, ADamagedPlaceFileEndsTheRunWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string place = temp_path("place");
    struct Case {
        std::string held;
        int code;
        const char* said;
    };
    auto put = [&](const std::string& text) {
        std::FILE* f = std::fopen(place.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    auto run = [&] {
        setenv("ZOLM_SCREEN", "headless", 1);
        setenv("ZOLM_KEYS", "ab", 1);
        unsetenv("ZOLM_KEYS_FILE");
        setenv("ZOLM_KEYS_PLACE", place.c_str(), 1);
        std::exit(screen().wait_key().character == 'a' ? 0 : 9);
    };
    // The script's own fingerprint, as a run keeps it.
    put("");
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    std::string own;
    {
        std::FILE* f = std::fopen(place.c_str(), "r");
        ASSERT_NE(f, nullptr);
        char line[128] = {};
        ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
        std::fclose(f);
        own = line;
        own.erase(own.rfind(' ', own.rfind(' ') - 1) + 1);  // "<keys> <waits> <hash> "
    }
    const Case cases[] = {
        {"garbage\n", 4, "holds no place in a key script \\(not five numbers\\)"},
        {own + "1 99999999999999999999999\n", 4, "a number too large"},
        {own + "1 2 9\n", 4, "more than five numbers"},
        {own + "1 3\n", 4, "a place past the script's 2 keys"},
        {own + "2 1\n", 4, "a place past the script's 2 keys"},
        {own + "0 2\n", 0, ""},  // its own place, at the start
        {"9 9 9 9 9\n", 0, ""},  // another script's place
        {"\n", 0, ""},
    };
    for (const Case& c : cases) {
        put(c.held);
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(c.code), c.said) << c.held;
    }
    std::remove(place.c_str());
}

// A place kept in a FIFO would be waited on for a writer and could hold
// nothing: the run ends at once with the message.
TEST_F(HeadlessRun, APlaceInAFifoIsNeverWaitedOn) {
    const std::string fifo = temp_path("fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto run = [&] {
        ::alarm(20);  // a run that waits on the FIFO ends by the alarm
        setenv("ZOLM_SCREEN", "headless", 1);
        setenv("ZOLM_KEYS", "a", 1);
        unsetenv("ZOLM_KEYS_FILE");
        setenv("ZOLM_KEYS_PLACE", fifo.c_str(), 1);
        screen().wait_key();
        std::exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(4), "Cannot keep the place in the key script in .*fifo");
    std::remove(fifo.c_str());
}

TEST_F(HeadlessRun, BadScriptEndsWithAMessage) {
    auto run = [] {
        setenv("ZOLM_SCREEN", "headless", 1);
        setenv("ZOLM_KEYS", "ab<Nope>", 1);
        screen();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(4), "ZOLM_KEYS: key script: unknown key <Nope> at offset 2");
}

}  // namespace
}  // namespace zolm::kit
