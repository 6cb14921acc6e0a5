#include <gtest/gtest.h>

#include <fstream>

#include "flib/runtime/base/pcunits.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxdump.h"
#include "testkit/files.h"

namespace px_test {
namespace {

class PxDumpTest : public PxTest {
protected:
    // Runs the dump over one stored plot with 'x' for every key but the
    // wait `escape` (counted from the end when negative).
    std::string run(int escape, const std::string& answers) {
        zolm::test::Keep keep;
        keep.plots(1);
        store(keep);
        PXGETBUF(1);
        entry = pxheader();
        int waits = 60;
        if (escape != 0) {
            keys(std::string(60, 'x'));
            console(answers);
            PXDUMP();
            waits = static_cast<int>(backend->waits.size());
            run_units().close(5);
            run_units().close(6);
        }
        const int at = escape < 0 ? waits + escape : escape;
        std::string script;
        for (int i = 0; i < 60; ++i) script += i == at ? "<Esc>" : "x";
        keys(script);
        console(answers);
        PXDUMP();
        return console_text();
    }
    PXHEADER entry;
};

TEST_F(PxDumpTest, TheTestBenchChangesNothingThatStays) {
    // Debug level 2, Ncurve 0 (clears the slots), one code, leave; then
    // plot 1 with its points from its first record.
    const auto out = run(0, "2\n0\nX2C3\n0000\n1,1\n\n");
    EXPECT_EQ(pcunits().ndebug(), 2);
    EXPECT_NE(out.find(" Psymb =X2C3\n Old/New Ncurve, curve    =    0    3    3\n"), std::string::npos);
    EXPECT_NE(out.find(" Maxplt, Maxdata, LastPlot:       1      4      0"), std::string::npos);
    EXPECT_NE(out.find(" Title (  6): Plot 1  \n"), std::string::npos);
    EXPECT_NE(out.find("    3        1        1       -1"), std::string::npos);
    EXPECT_EQ(pxheader(), entry);
    EXPECT_EQ(stored(1), entry);
}

TEST_F(PxDumpTest, NoPlotsNothingListed) {
    keys(std::string(30, 'x'));
    console("\n-1\n0000\n\n");
    PXDUMP();
    const auto out = console_text();
    EXPECT_NE(out.find(" First,Last Plot to dump? "), std::string::npos);
    EXPECT_EQ(out.find("COMMON/PXHEADER/", out.find("GGLUN1")), std::string::npos);
}

TEST_F(PxDumpTest, EscapeEndsTheDumpWithTheHeaderAsOnEntry) {
    // The pause after plot 1's texts: four waits before the last.
    const auto out = run(-4, "2\n0\nX2C3\n0000\n1,1\n\n");
    EXPECT_NE(out.find(" RGV-T ("), std::string::npos);
    EXPECT_EQ(out.find(" GGLUN2 Records"), std::string::npos);
    EXPECT_EQ(pxheader(), entry);
}

}  // namespace
}  // namespace px_test
