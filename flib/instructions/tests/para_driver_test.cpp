// The problem driver end to end: a host's services, an instruction file,
// PLINFO for each problem until the instructions end.
#include <gtest/gtest.h>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

// Two data records are written and three variables are read. Only two names are given, so the
// third gets the default name X(3). The first PLINFO returns true; the second returns false
// because LODBUF stopped at the end of the instructions. The listing is then compared with a
// golden file.
TEST(ParaDriver, SmallProblemSummaryThenEndOfInstructions) {
    ParaRun run;
    run.write("cases.dat", "1 2 3\n4 5 6\n");
    run.instructions(
        "/PROBLEM TITLE = 'THREE SMALL VARIABLES'.\n"
        "/INPUT VARIABLES = 3. FORMAT = '3F2.0'. FILE = 'cases.dat'.\n"
        "/VARIABLE NAMES = AGE, HEIGHT. MISSING = 9.\n"
        "/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    const auto& pr = problm();
    EXPECT_EQ(pr.ninput, 3);
    EXPECT_EQ(pr.ntotal, 3);
    EXPECT_EQ(pr.input_kind, 2);
    EXPECT_EQ(pr.nuse, 3);
    EXPECT_EQ(ws::text(ws::FORM), "(3F2.0)");
    const auto names = ws::blanked_names(ws::VNAM);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(name_view(names[2]), "X(3)");
    EXPECT_FALSE(run.plinfo());
    EXPECT_EQ(run.stop_routine, "LODBUF");
    run.expect_golden("para_summary.txt");
}

}  // namespace
