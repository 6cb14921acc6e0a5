/*
 * Tests the workspace dump. It checks the full batch listing against a golden file and the brief
 * listing against its prefix. Interactive runs answer the F/S/N question, array names and output
 * file names through replaced read, keyboard and screen hooks. The last test checks that DUMPP's
 * table follows memory order. Every test builds the same small workspace first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/dump.h"
#include "flib/runtime/run/flunit.h"
#include "test_support.h"
#include "ws_support.h"

using namespace zolm;

namespace {

// With ZOLM_UPDATE_GOLDEN set, the actual text is written first, so the comparison passes and the
// file is renewed. A golden file that is missing reads as empty.
std::string golden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZOLM_TEST_DATA) + "/" + name;
    if (std::getenv("ZOLM_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small workspace: a title, integers, a 64-bit float, one directory row.
void small_workspace() {
    test::fresh_workspace({1, 2, 3, 4, 1});
    auto& m = memory();
    RESYZE(-1, 2, -1, 1);
    const char title[] = "TITLE OF RUN    ";
    for (int k = 0; k < 4; ++k) {
        Tag t;
        std::memcpy(t.data(), title + 4 * k, 4);
        // Each four-character tag of the title fills one character slot, counted from
        // IVLOC(-1)*2-1.
        m.set_chars(IVLOC(-1) * 2 - 1 + k, t);
    }
    RESYZE(1, 3, -1, 1);
    for (int k = 0; k < 3; ++k) m.IB(IVLOC(1) + k) = k + 1;
    RESYZE(3, 1, -1, 1);
    m.set_DB(IVLOC(3) * 2 - 1, 2.5);
    RESYZE(-3, 8, -1, 1);
    RESYZE(-4, 2, -1, 1);
    m.set_chars(IVLOC(-4), Tag{'R', 'O', 'W', '1'});
    memdir().NMST = 1;
    m.IB(IVLOC(-3) + 2) = 2;  // row 1 holds 32-bit floats
    RESYZE(1, 3, -1, -1);
    const std::int32_t w = m.IB(IVLOC(-3));
    m.set_RB(w, 1.5f);
    m.set_RB(w + 1, -0.25f);
}

}  // namespace

TEST(Dump, BatchFullDumpGolden) {
    test::Capture cap;
    small_workspace();
    pcunits().ndebug() = 4;
    // The table asks for its heading and 15 lines more, 4 of them its own.
    EXPECT_EQ(cap.lines_reserved(DUMPP), 19);
    ASSERT_TRUE(cap.page_breaks(19, DUMPP).empty());
    EXPECT_EQ(pcunits().page_lines(),
              pcunits().page_length() - 19 + 4 + static_cast<std::int32_t>(cap.records.size()) - 3);
    // A page long enough for the whole dump.
    pcunits().page_length() = 1000;
    pcunits().page_lines() = 0;
    cap.records.clear();
    DUMPA();
    const std::string listing = cap.listing();
    EXPECT_EQ(listing, golden("dump_full.txt", listing));
    // Below level 4 only the table and the directory values.
    pcunits().ndebug() = 3;
    cap.records.clear();
    DUMPA();
    const std::string brief = cap.listing();
    // At level 3 the output stops after the directory values, so it must be an exact prefix of the
    // level-4 listing.
    EXPECT_EQ(brief, listing.substr(0, brief.size()));
    EXPECT_EQ(brief.find("UNALLOCATED"), std::string::npos);
    EXPECT_NE(brief.find("\n ROW1      1     3        33     2\n"), std::string::npos) << brief;
}

TEST(Dump, InteractiveAnswers) {
    test::Capture cap;
    small_workspace();
    std::deque<std::string> input;
    std::deque<std::string> keys;
    std::string screen;
    auto& h = services().runtime;
    QINTER() = true;
    // Answers to the dump's questions are read from unit 5. When the queue is empty, the hook
    // reports the end of input.
    h.read_record = [&](std::int32_t unit) -> std::optional<std::string> {
        EXPECT_EQ(unit, 5);
        if (input.empty()) return std::nullopt;
        std::string s = input.front();
        input.pop_front();
        return s;
    };
    h.keyboard_line = [&]() -> std::optional<std::string> {
        if (keys.empty()) return std::nullopt;
        std::string s = keys.front();
        keys.pop_front();
        return s;
    };
    h.screen_write = [&](std::string_view s) { screen += s; };
    // The dump file goes on the table's unit of kind 6.
    FLINIT(kStandardUnits, kMaxKinds);
    const std::int32_t dump_unit = flunit().unit[flunit().at(6)];
    test::TempDir dir;

    // "n": the dump ends after the directory values.
    input = {"n"};
    DUMPA();
    EXPECT_NE(cap.listing().find(" FULL, SELECTIVE, OR NO DUMP (F/S/N) \n"), std::string::npos);
    // Answering "n" asks for no output file, so nothing is written to the screen.
    EXPECT_TRUE(screen.empty());

    // Selective dump to the screen listing.
    cap.records.clear();
    pcunits().page_lines() = 30;
    // "titl" finds TITL in any case. XXXX is not defined, and P002 is defined but not allocated. A
    // blank name ends the selection.
    input = {"s", "titl", "XXXX", "P002", "    "};
    // A blank file name sends the output to the screen listing.
    keys = {"   "};
    DUMPA();
    std::string l = cap.listing();
    EXPECT_EQ(screen, "Write output to (ENTER = Screen): ");
    EXPECT_NE(l.find(" TAG=TITL  TYPE= 4  SIZE=         2  LOC=         2  INTLOC=         3\n"), std::string::npos)
        << l;
    EXPECT_NE(l.find(" ENTER ARRAY NAME\n \n ARRAY NOT DEFINED\n"), std::string::npos);
    EXPECT_NE(l.find(" ENTER ARRAY NAME\n \n ARRAY NOT ALLOCATED\n"), std::string::npos);
    EXPECT_EQ(pcunits().page_lines(), 0);
    EXPECT_TRUE(input.empty());

    // Full dump into a file after a name that cannot be opened; the file
    // lies in a directory of any depth.
    cap.records.clear();
    screen.clear();
    input = {"F"};
    const std::string deep = dir.file(std::string(70, 'd'));
    std::filesystem::create_directory(deep);
    // The first name cannot be opened, so the prompt repeats. The second name is trimmed before it
    // is opened.
    keys = {dir.file("none/bad"), "  " + deep + "/dump.lst  "};
    DUMPA();
    EXPECT_TRUE(std::filesystem::exists(deep + "/dump.lst"));
    // The dump unit is closed again once the dump is written.
    EXPECT_FALSE(run_units().is_open(dump_unit));
    EXPECT_EQ(screen, "Write output to (ENTER = Screen): Write output to (ENTER = Screen): ");
    std::string file;
    for (const auto& r : cap.records) {
        if (r.unit == dump_unit) file += r.cc + r.text + "\n";
    }
    EXPECT_NE(file.find(" UNALLOCATED STORAGE\n"), std::string::npos);
    EXPECT_NE(file.find("TAG=P003"), std::string::npos);
}

TEST(Dump, DumppListsArraysInMemoryOrder) {
    test::Capture cap;
    small_workspace();
    cap.records.clear();
    DUMPP();
    // Rows come in memory order, not index order: -1, 1, 3, -3, -4.
    EXPECT_EQ(cap.listing(),
              " \n"
              "  IND  TAG    SIZE    TYPE |--IB(LOC-1)..IB(LOC+1)--|\n"
              " \n"
              "   -1 TITL       2       4 00000002 4C544954 464F2045\n"
              "    1 P001       3       1 00000003 00000001 00000002\n"
              "    3 P003       1       3 00000001 00000000 40040000\n"
              "   -3 MDIR       8       1 00000008 00000021 00000003\n"
              "   -4 MDTG       2       2 00000002 31574F52 00000000\n");
}
