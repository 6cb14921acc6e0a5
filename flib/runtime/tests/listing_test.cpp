#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"
#include "msg_support.h"
#include "platform/units/units.h"
#include "ws_support.h"

using namespace zolm;

using test::TempDir;

namespace {

// A workspace whose title array holds a 160-character title.
void titled_workspace() {
    test::fresh_workspace({1});
    RESYZE(-1, 20, -1, 1);
    std::string title = "HOUSEHOLD SURVEY 1990, WAVE TWO: INCOME BY REGION AND SIZE OF HOUSEHOLD, WEIGHTED";
    title.resize(160, '.');
    for (int k = 0; k < 40; ++k) {
        Tag t;
        std::memcpy(t.data(), title.data() + 4 * k, 4);
        memory().set_chars(IVLOC(-1) * 2 - 1 + k, t);
    }
}

// Writes n reserved lines "LINE k".
void lines(int& k, int n) {
    for (int j = 0; j < n; ++j) {
        LINUP(1, 0);
        listing_line(" LINE " + std::to_string(++k));
    }
}

TEST(Listing, PagesHeadingsAndTitleWidths) {
    test::Services s;
    titled_workspace();
    auto& u = pcunits();
    u.set_program_code('P', '1');
    u.line_size() = 80;
    u[14] = 8;
    u[16] = 20;
    int k = 0;
    PRTPAG();
    lines(k, 9);  // two page breaks
    PRTPAG();     // a page with only its heading gets no other
    PRTPAG();
    lines(k, 2);
    u[16] = 2;  // a short title: 16 characters
    PRTPAG();
    u[16] = -20;  // after the problem: no title
    lines(k, 2);
    PRTPAG();
    u[16] = 0;
    lines(k, 2);
    PRTPAG();
    u.line_size() = 132;  // the title is cut by its length word only
    u[16] = 20;
    lines(k, 2);
    PRTPAG();
    // A page break reserved through the line buffer's count.
    lines(k, 3);
    LINUP(0, 4);
    for (int j = 0; j < 4; ++j) {
        BLMVCH("BUFFERED", 2, 8);
        BLRITE(0, 0);
    }
    EXPECT_EQ(s.listing(), test::golden("listing_pages.txt", s.listing()));
}

TEST(Listing, PrintLevelOne) {
    for (const bool interactive : {false, true}) {
        test::Services s;
        s.interactive = interactive;
        pcstuff().VIEWMODE = 1;
        int pauses = 0;
        services().listing.pager = [&pauses](std::int32_t) {
            ++pauses;
            return std::int32_t{1};
        };
        auto& u = pcunits();
        u[19] = 1;
        u[14] = 6;
        int k = 0;
        PRTPAG();
        // A batch page starts with three empty lines; an interactive one
        // with nothing.
        lines(k, interactive ? 7 : 5);
        EXPECT_EQ(u[11], 2);
        EXPECT_EQ(pauses, 1) << "the second page pauses even with nothing written";
        EXPECT_EQ(blbuf().line[0], ' ') << "the heading is discarded";
        const std::string name = interactive ? "listing_level1_interactive.txt" : "listing_level1_batch.txt";
        EXPECT_EQ(s.listing(), test::golden(name, s.listing()));
    }
}

TEST(Listing, LinupCountsOnlyDirectLines) {
    test::Services s;
    auto& u = pcunits();
    u[11] = 1;
    u.page_lines() = 50;
    LINUP(0, 0);
    LINUP(-3, 2);
    EXPECT_EQ(u.page_lines(), 50);
    LINUP(2, 7);
    EXPECT_EQ(u.page_lines(), 52);
    EXPECT_EQ(u[11], 1);
    LINUP(1, 6);  // 52 + 7 fits
    EXPECT_EQ(u[11], 1);
    LINUP(1, 7);
    EXPECT_EQ(u[11], 2);
    EXPECT_EQ(u.page_lines(), 3) << "the heading's two lines and the reserved one";
}

// The pager's answer to "quit" skips the rest of the instructions: those of
// kind 10 of the unit table (the editor's work file) in an interactive run
// that has it open, else those of the instruction unit (7 here). Both hold
// lines still to be read.
class Instructions {
public:
    static constexpr std::int32_t kKind = 10, kUnit = 7;

    explicit Instructions(bool editor_file = true) {
        FLINIT(kStandardUnits, kMaxKinds);
        flunit().open[flunit().at(kKind)] = editor_file ? 1 : 0;
        open(kind_unit(), "KIND.INP");
        open(kUnit, "UNIT.INP");
        pcunits().instruction_unit() = kUnit;
    }
    ~Instructions() {
        run_units().close(kind_unit());
        run_units().close(kUnit);
    }
    Instructions(const Instructions&) = delete;
    Instructions& operator=(const Instructions&) = delete;

    // What was read to its end: kKind, -kUnit.
    std::vector<std::int32_t> skipped() {
        std::vector<std::int32_t> out;
        std::string line;
        if (run_units().read_line(kind_unit(), line) != 0) out.push_back(kKind);
        if (run_units().read_line(kUnit, line) != 0) out.push_back(-kUnit);
        return out;
    }

private:
    static std::int32_t kind_unit() { return flunit().unit[flunit().at(kKind)]; }
    void open(std::int32_t unit, const std::string& name) {
        const std::string path = dir_.file(name);
        std::ofstream(path) << "/PROBLEM\n/END\n";
        zolm::units::OpenSpec spec;
        spec.file = path;
        spec.status = zolm::units::Status::Old;
        EXPECT_EQ(run_units().open(unit, spec), 0) << path;
    }
    TempDir dir_;
};

struct Pauses {
    std::vector<std::int32_t> units;
    std::int32_t answer = 1;
};

void watch(Pauses& p) {
    auto& s = services().listing;
    s.pager = [&p](std::int32_t unit) {
        p.units.push_back(unit);
        return p.answer;
    };
}

TEST(Listing, PagerAnswers) {
    struct Case {
        bool interactive;
        std::int32_t answer;
        std::vector<std::int32_t> skips;
        std::int32_t viewmode_after;
        bool editor_file = true;
    };
    const Case cases[] = {
        {true, 1, {}, 1},
        {true, 2, {Instructions::kKind}, 1},
        {false, 2, {-Instructions::kUnit}, 1},
        // An interactive run that reads its instruction file directly.
        {true, 2, {-Instructions::kUnit}, 1, false},
        {true, 3, {}, 2},
    };
    for (const auto& c : cases) {
        test::Services s;
        s.interactive = c.interactive;
        Pauses p;
        p.answer = c.answer;
        watch(p);
        Instructions files(c.editor_file);
        pcstuff().VIEWMODE = 1;
        PRTPAG();
        EXPECT_TRUE(p.units.empty()) << "the first page never pauses";
        pcunits().page_lines() = 20;
        PRTPAG();
        // The pager reads the output back on the table's unit of kind 11.
        EXPECT_EQ(p.units, std::vector<std::int32_t>{flunit().unit[flunit().at(11)]});
        EXPECT_EQ(files.skipped(), c.skips);
        EXPECT_EQ(pcstuff().VIEWMODE, c.viewmode_after);
        EXPECT_EQ(pcunits()[11], 2);
    }
}

TEST(Listing, NoPauseInContinuousOutputUntilAKey) {
    test::Services s;
    Pauses p;
    watch(p);
    bool key = false;
    int discards = 0;
    services().listing.key_waiting = [&key] { return key; };
    services().listing.discard_keys = [&] {
        ++discards;
        key = false;
    };
    pcunits()[11] = 4;
    pcunits().page_lines() = 20;
    PRTPAG();
    EXPECT_TRUE(p.units.empty());
    key = true;
    pcunits().page_lines() = 20;
    PRTPAG();
    EXPECT_EQ(discards, 1);
    EXPECT_EQ(pcstuff().VIEWMODE, 1);
    EXPECT_EQ(p.units.size(), 1u) << "the pause comes at this break";
}

TEST(Listing, OutputToTheFileOnly) {
    test::Services s;
    titled_workspace();
    Pauses p;
    watch(p);
    std::vector<std::string> shown;
    TempDir dir;
    const std::string out = dir.file("run.out");
    // The listing goes to its file on unit 6.
    zolm::units::OpenSpec listing;
    listing.file = dir.file("listing.out");
    listing.carriage_control = true;
    ASSERT_EQ(run_units().open(6, listing), 0);
    auto& sv = services().listing;
    pcstuff().VIEWMODE = 3;
    sv.show_heading = [&shown](std::string_view t) { shown.emplace_back(t); };
    ASSERT_TRUE(put_text(pcstuff().OUTFILE, out));
    pcunits().set_program_code('A', 'B');
    pcunits()[16] = 1;  // 8 characters of title: 21 characters shown
    PRTPAG();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Page   1  AB HOUSEHOL");
    pcunits()[16] = 20;  // 132 - 13 and 160 allow 119, the screen 79
    pcunits().page_lines() = 9;
    PRTPAG();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].size(), 79u);
    EXPECT_FALSE(run_units().file_name(6).empty());
    // A key moves the listing to the screen, with the tee into the file.
    sv.key_waiting = [] { return true; };
    pcunits().page_lines() = 9;
    PRTPAG();
    EXPECT_TRUE(run_units().file_name(6).empty()) << "the listing left its file for the console";
    EXPECT_TRUE(console_tee().running());
    EXPECT_EQ(console_tee().file(), out);
    EXPECT_EQ(pcstuff().VIEWMODE, 1);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(p.units.size(), 1u);
}

TEST(Listing, StopFlagAndEmptyPages) {
    test::Services s;
    auto& u = pcunits();
    bool stop = true;
    services().listing.stop_flag = [&stop] { return stop; };
    PRTPAG();
    EXPECT_EQ(u[11], 0);
    EXPECT_TRUE(s.records.empty());
    stop = false;
    PRTPAG();
    PRTPAG();  // page 1 always starts the next page
    EXPECT_EQ(u[11], 2);
    PRTPAG();
    EXPECT_EQ(u[11], 2);
    u.page_lines() = 4;
    PRTPAG();
    EXPECT_EQ(u[11], 3);
}

}  // namespace
