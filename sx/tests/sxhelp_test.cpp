// The help file (compiled from a small source), its lookups with their
// fallbacks, damaged files, the shipped help file, and the viewer paging
// through a topic.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "sx/tests/sxfile_fixture.h"
#include "sx/tools/helpc.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxhelpfile.h"

namespace sx_test {
namespace {

constexpr std::string_view kSource = R"(.rem A small help file; an alternative section comes first.
.section PXX
.topic *
Paragraphs
.topic INPUT
Input
.topic INPUT FILE
..File sentence
.section EDIT
.topic FILE
File menu
.topic FILE E56
New
.topic EDIT
Edit menu
)";

std::vector<std::uint8_t> compiled(std::string_view source = kSource) {
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_TRUE(compile_help(source, out, error)) << error;
    return out;
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(HelpFile, LookupsAndFallbacks) {
    const auto file = compiled();
    struct Case {
        HelpRequest request;
        bool found;
        std::vector<std::string> lines;
    } cases[] = {
        {{"EDIT", "PXX", "FILE", "E56"}, true, {"New"}},                         // exact: to the next marker
        {{"EDIT", "PXX", "file", "e99"}, true, {"File menu", "New"}},            // sub-key "*": the key's topics
        {{"EDIT", "", "NOPE", "X"}, true, {"File menu", "New", "Edit menu"}},    // key "*": the whole section
        {{"PXD", "PXX", "INPUT", "FILE"}, true, {".File sentence"}},             // no section PXD: PXX only
        {{"PXD", "PXX", "INP", "*"}, true, {"Input"}},                           // a key shortened
        {{"EDIT", "PXX", "INPUT", "FILE2"}, true, {"Input", ".File sentence"}},  // found in the alternative
        {{"EDIT", "PXX", "NOPE", "X"},
         true,
         {"File menu", "New", "Edit menu", "Paragraphs", "Input", ".File sentence"}},
        {{"PXX", "EDIT", "FILE", "*"},
         true,
         {"Paragraphs", "Input", ".File sentence"}},  // EDIT, after PXX, is not seen
        {{"MENU", "PLXX", "FILE", "*"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.section + " " + c.request.key + " " + c.request.subkey);
        HelpTopic topic;
        EXPECT_EQ(sx_help_lookup(file, c.request, topic), 0);
        EXPECT_EQ(topic.found, c.found);
        EXPECT_EQ(topic.lines, c.lines);
    }
}

TEST(HelpFile, DamagedFilesAreRefused) {
    const auto good = compiled();
    // The first section (PXX), its first index record and that topic's text.
    const HelpRequest request{"PXX", "", "*", "*"};
    const std::size_t text = static_cast<std::size_t>(good[480 + 16]) | (static_cast<std::size_t>(good[480 + 17]) << 8);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        int status;
    } cases[] = {
        {"shorter than the directory", [](auto& b) { b.resize(300); }, 802},
        {"a section beyond the end", [](auto& b) { put32(b, 4, 1 << 30); }, 803},
        {"a section inside the directory", [](auto& b) { put32(b, 4, 8); }, 803},
        {"a section ending before it starts", [](auto& b) { put32(b, 12, 479); }, 803},
        {"a topic beyond the end", [](auto& b) { put32(b, 480 + 16, 1 << 30); }, 804},
        {"a negative topic offset", [](auto& b) { put32(b, 480 + 16, -5); }, 804},
        {"a line past the end",
         [&](auto& b) {
             b.resize(text + 3);
             b[text] = 100;
         },
         804},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = good;
        c.damage(bad);
        HelpTopic topic;
        EXPECT_EQ(sx_help_lookup(bad, request, topic), c.status);
    }
}

TEST(HelpCompiler, RefusesWhatItCannotPlace) {
    struct Case {
        std::string source, error;
    } cases[] = {
        {"text first\n", "line 1: text outside a topic"},
        {".section EDIT\n.topic A\n" + std::string(81, 'x') + "\n", "line 3: a line longer than 80 characters"},
        {".section TOOLONG\n", "line 1: a section needs one name of 1 to 4 characters"},
        {".section A\n.index B\n", "line 2: unknown directive .index"},
        {".topic A\n", "line 1: a topic outside a section"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(compile_help(c.source, out, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(HelpFile, ShippedFileHoldsEveryTopicAskedFor) {
    std::vector<std::uint8_t> file;
    ASSERT_EQ(sx_read_help_file(std::string(ZOLM_BIN_DIR) + "/ZOLMHELP.HLP", file), 0);
    // The help pulldown, the bar pulldowns, the Customize rows, the program
    // overview and the instruction paragraphs of context help.
    const HelpRequest asked[] = {
        {"EDIT", "PXX", "OVERVIEW", "*"},
        {"EDIT", "PXX", "GEN", "RULES"},
        {"EDIT", "PXX", "HELP", "CONTEXT"},
        {"EDIT", "PXX", "FILE", "*"},
        {"EDIT", "PXX", "EDIT", "*"},
        {"EDIT", "PXX", "SEARCH", "*"},
        {"EDIT", "PXX", "OPTIONS", "*"},
        {"EDIT", "PXX", "RUN", "*"},
        {"EDIT", "PXX", "QUIT", "*"},
        {"EDIT", "PXX", "MISC", "*"},
        {"EDIT", "PXX", "CUSTOMIZ", "STARTUP"},
        {"EDIT", "PXX", "CUSTOMIZ", "MENUBAR"},
        {"EDIT", "PXX", "CUSTOMIZ", "SHORTCUT"},
        {"EDIT", "PXX", "CUSTOMIZ", "SAVE"},
        {"GEN", "NEWS", "*", "*"},
        {"PXX", "PXX", "INPUT", "FILE"},
        {"PXX", "PXX", "VARIABLE", "NAMES"},
        {"PXX", "PXX", "TRANSFOR", "*"},
        {"MENU", "PXX", "*", "*"},
        {"PLOT", "PLXX", "*", "*"},
    };
    for (const HelpRequest& r : asked) {
        SCOPED_TRACE(r.section + " " + r.key + " " + r.subkey);
        HelpTopic topic;
        ASSERT_EQ(sx_help_lookup(file, r, topic), 0);
        EXPECT_TRUE(topic.found);
        EXPECT_FALSE(topic.lines.empty());
    }
    HelpTopic overview;
    sx_help_lookup(file, {"EDIT", "PXX", "OVERVIEW", "*"}, overview);
    EXPECT_NE(overview.lines.front().find("The Instruction Editor"), std::string::npos);
    // The menu shell's topic comes without the programs' paragraphs (the
    // alternative section of every request).
    HelpTopic menu;
    sx_help_lookup(file, {"MENU", "PXX", "OVERVIEW", "*"}, menu);
    for (const std::string& line : menu.lines) EXPECT_EQ(line.find("Instruction Paragraphs"), std::string::npos);
}

class SxHelp : public SxEditTest {
protected:
    void SetUp() override {
        SxEditTest::SetUp();
        put_text(pcstuff().PGMPATH, dir);
        sx_define_windows();
    }
    void help_file(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir + "ZOLMHELP.HLP", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void help(int mode, const std::string& key, const std::string& sub, const std::string& keys) {
        start(keys);
        sx_define_windows();
        SXHELP(mode, key, sub);
        EXPECT_EQ(backend->left(), 0u) << keys;
    }
    std::string message() const { return std::string(sx_trim(sxscrc().text)); }
};

TEST_F(SxHelp, TopicShownAndPaged) {
    // A topic of 30 lines: 21 on the first page, the rest and the end line on the second.
    std::string source = ".section EDIT\n.topic LONG\n";
    for (int i = 1; i <= 30; ++i) source += "line " + std::to_string(i) + "\n";
    help_file(compiled(source));
    help(2, "LONG", "*", "<PgUp><PgDn><Up><Down><Home><Down><Enter>");
    const auto& w = backend->waits;
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(row_text(w[0], 1, 0, 5), "line 1");
    EXPECT_EQ(row_text(w[0], 21, 0, 6), "line 21");
    EXPECT_EQ(row_text(w[0], 24, 0, 46), "  Home, PgUp, PgDn, or ESCAPE to exit Help ... ");
    EXPECT_EQ(row_text(w[1], 1, 0, 5), "line 1");  // PgUp on the first page stays
    EXPECT_EQ(row_text(w[2], 1, 0, 6), "line 22");
    EXPECT_EQ(row_text(w[2], 10, 0, 19), "  -- END OF HELP -- ");
    EXPECT_EQ(row_text(w[3], 1, 0, 5), "line 1");
    EXPECT_EQ(row_text(w[4], 1, 0, 6), "line 22");
    EXPECT_EQ(row_text(w[5], 1, 0, 5), "line 1");  // Home
    // ESCAPE on the first page leaves at once.
    help(2, "LONG", "*", "<Esc>");
}

TEST_F(SxHelp, ProgramTopicsHaveTheirTitle) {
    help_file(compiled(".section PXX\n.topic *\nThe paragraphs\n.topic INPUT\nInput help\n"));
    put_text(pcstuff().PGMID, "XD");
    help(1, "input", "file", "<Esc>");
    EXPECT_EQ(row_text(backend->waits[0], 1, 0, 33), "XD Instructions: INPUT Paragraph  ");
    EXPECT_EQ(row_text(backend->waits[0], 3, 0, 9), "Input help");
    // A paragraph without a topic gets the general list under its title.
    help(1, "bogus", "*", "<Esc>");
    EXPECT_EQ(sx_trim(row_text(backend->waits[0], 1)), "XD Instructions:");
    EXPECT_EQ(row_text(backend->waits[0], 3, 0, 13), "The paragraphs");
    // With no program chosen the menus' program topics come from PXX.
    put_text(pcstuff().PGMID, "  ");
    help(2, "PID", "INPUT", "<Esc>");
    EXPECT_EQ(row_text(backend->waits[0], 1, 0, 9), "Input help");
}

TEST_F(SxHelp, FailuresOnTheMessageLine) {
    const std::string name = dir + "ZOLMHELP.HLP";
    help(2, "FILE", "*", "");
    EXPECT_EQ(message(), "Bad or Missing Help file (801): " + name);
    help_file(std::vector<std::uint8_t>(100, 0));
    help(2, "FILE", "*", "");
    EXPECT_EQ(message(), "Bad or Missing Help file (802): " + name);
    auto bad = compiled();
    put32(bad, 480 + 16, 1 << 30);
    help_file(bad);
    help(2, "PXX", "*", "x");  // 804 waits for a key
    EXPECT_EQ(message(), "Bad or Missing Help file (804): " + name);
    EXPECT_EQ(row_text(backend->waits[0], 1, 0, 27), "Press any key to continue...");
    help_file(compiled());
    help(5, "FILE", "*", "");
    EXPECT_EQ(message(), "Sorry, no help available for \"PLOT: FILE, *\"");
    help(3, "FILE", "*", "");
    EXPECT_EQ(message(), "SXHELP BUG: Unknown PGMCODE");
}

TEST_F(SxHelp, ContextHelpAndProgramOverviewInTheEditor) {
    put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
    // The editor for program XD: Ctrl-F1 on TITLE of the INPUT paragraph,
    // then Shift-F1.
    start(
        "/INPUT TITLE IS 'x'.<Home><Right><Right><Right><Right><Right><Right><Right><Ctrl-F1><Esc><Shift-F1><Esc>"
        "<F7>n");
    index.assign(400, 0);
    std::int32_t quit = 0;
    std::string code = "XD";
    SX(index, quit, code, group, 7);
    EXPECT_EQ(backend->left(), 0u);
    const auto& w = backend->waits;
    const auto shows = [&](const std::string& text) {
        return std::any_of(w.begin(), w.end(), [&](const kit::CellBuffer& c) {
            for (int r = 0; r < 25; ++r)
                if (row_text(c, r).find(text) != std::string::npos) return true;
            return false;
        });
    };
    EXPECT_TRUE(shows("XD Instructions: INPUT Paragraph"));
    EXPECT_TRUE(shows("TITLE IS 'text'.  prints the text"));
    EXPECT_TRUE(shows("Program Overview"));
}

// The paragraph topics of the shipped help source (section PXX, a key
// without a sub-key) with the first line of each.
std::vector<std::pair<std::string, std::string>> paragraph_topics() {
    std::ifstream in(std::string(ZOLM_SOURCE_DIR) + "/sx/help/zolmhelp.txt");
    std::vector<std::pair<std::string, std::string>> out;
    bool pxx = false, first = false;
    for (std::string l; std::getline(in, l);) {
        if (l.starts_with(".section")) pxx = l == ".section PXX";
        else if (pxx && l.starts_with(".topic ")) {
            const std::string key = l.substr(7);
            first = key != "*" && key.find(' ') == std::string::npos;
            if (first) out.emplace_back(key, "");
        } else if (first && !l.starts_with(".")) {
            out.back().second = l;
            first = false;
        }
    }
    return out;
}

// Ctrl-F1 on each paragraph's name in the editor shows that paragraph's
// own topic, not another's under its title: every paragraph topic of the
// help file, each followed by another paragraph (/END too, whose line the
// paragraph scan passes over).
TEST_F(SxHelp, ContextHelpShowsTheParagraphAtTheCursor) {
    put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
    const auto topics = paragraph_topics();
    ASSERT_GE(topics.size(), 10u);
    for (const auto& [paragraph, first_line] : topics) {
        SCOPED_TRACE(paragraph);
        start("/" + paragraph + " X.<Enter>/FINISH<Enter><Up><Up><Home><Right><Right><Ctrl-F1><Esc><F7>n");
        index.assign(400, 0);
        std::int32_t quit = 0;
        std::string code = "XD";
        SX(index, quit, code, group, 7);
        EXPECT_EQ(backend->left(), 0u);
        const auto& w = backend->waits;
        const auto help = std::find_if(w.begin(), w.end(), [](const kit::CellBuffer& c) {
            return row_text(c, 1).starts_with("XD Instructions:");
        });
        ASSERT_NE(help, w.end());
        EXPECT_EQ(sx_trim(row_text(*help, 1)), "XD Instructions: " + paragraph + " Paragraph");
        EXPECT_EQ(sx_trim(row_text(*help, 3)), sx_trim(first_line));
    }
}

TEST_F(SxHelp, ContextHelpAsksForTheProgram) {
    // No program chosen: the program list first, then the topic of the
    // chosen program (XD) for the paragraph at the cursor.
    TempFiles programs{{"zolmgrp1", "zolmza1.ovl", "zolmxd1.ovl"}};
    std::filesystem::copy_file(std::string(ZOLM_BIN_DIR) + "/ZOLMHELP.HLP", programs.dir + "/ZOLMHELP.HLP");
    put_text(pcstuff().PGMPATH, programs.dir + "/");
    edit("/INPUT TITLE IS 'x'.<Home><Right><Ctrl-F1><Down><Enter><Esc><F7>n");
    const auto& w = backend->waits;
    ASSERT_GE(w.size(), 5u);
    EXPECT_NE(row_text(w[w.size() - 5], 1).find("Help for which Program?"), std::string::npos);
    EXPECT_EQ(row_text(w[w.size() - 3], 1, 0, 31), "XD Instructions: INPUT Paragraph");
}

}  // namespace
}  // namespace sx_test
