// The raw-data form on the headless screen.
#include <gtest/gtest.h>

#include <string>

#include "chart_support.h"
#include "flib/runtime/base/pcstuff.h"
#include "plot/program/menus/pxraw.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/core/sxscreen.h"
#include "testkit/files.h"

namespace {

using namespace zolm;

class PxRawTest : public chart_test::ChartScreenTest {
protected:
    // Each run points the scratch path at the test directory and writes raw.dat with the numbers 1
    // to 15, one per line. It names that file as the raw file and then calls PXRAW. The outputs
    // live in members so a second run shows what the first left behind.
    void run(const std::string& keys) {
        start(keys);
        sx_define_windows();
        // The trailing slash lets scratch file names be appended directly to the directory.
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
        std::string numbers;
        for (int i = 1; i <= 15; ++i) numbers += std::to_string(i) + "\n";
        dir.put("raw.dat", numbers);
        ASSERT_TRUE(put_text(ptchar().Rawfile, dir / "raw.dat"));
        PXRAW(format, length, function, ok);
    }

    // The format starts as "x" so the test can see PXRAW overwrite it.
    std::string format = "x";
    std::int16_t length = 0;
    int function = 0;
    bool ok = false;
};

TEST_F(PxRawTest, AcceptedFormReadsTheFile) {
    // The entries are 3 variables, 5 cases and free format "*". Fifteen numbers fill exactly 5
    // cases of 3.
    run("3<Enter>5<Enter>*<Enter>");
    EXPECT_EQ(function, 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(format, std::string(64, ' '));
    EXPECT_EQ(ptvars().Nvar, 3);
    EXPECT_EQ(ptvars().Ncase, 5);
    EXPECT_EQ(trimmed(ptrawkeep().Vars), "3");
    EXPECT_EQ(sxscreen().Ndialog, 0);
    EXPECT_TRUE(shown("Enter Raw Data File Information"));
    // The number fields come back at the next call.
    run("<Enter><Enter>(3F5.0)<Enter>");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ptvars().Ncase, 5);
}

TEST_F(PxRawTest, RefusedEntriesKeepTheFormOpen) {
    // The case count "12a" is refused, the fields are then moved through, and Escape leaves.
    // Varfile stays blank because no scratch file is made.
    run("3<Enter>12a<Enter>*<Enter><Home>4<Tab><Shift-Tab><Esc>");
    EXPECT_EQ(function, 1);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(shown("invalid values entered, please try again"));
    EXPECT_TRUE(is_blank(ptchar().Varfile));
    EXPECT_EQ(backend->left(), 0u);
}

}  // namespace
