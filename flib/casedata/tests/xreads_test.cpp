// The case reader's answers to what the record readers report: a rejected
// record, a read failure, the end of the data, and the limits and codes of
// MISVAL.
#include "datastep_support.h"

#include <string>
#include <vector>

#include "flib/casedata/records/formrc.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "platform/units/units.h"

using namespace zolm;
using test::kM;

namespace {

TEST(CaseReader, ReaderStatusesDecideTheCase) {
    struct Case {
        std::int32_t status;  // what the free-format reader reports for the data
        std::string data;
        bool leof;
        float w;
        const char* message;  // expected in the listing ("" none)
    };
    const std::string too_long(zolm::units::kMaxLine + 1, '1');
    for (const Case& c :
         {Case{kCaseRead, "1 2\n", false, 1.0f, ""}, Case{kCaseWithErrors, "1 X\n", false, 1.0f, ""},
          Case{kCaseDeleted, "1 2 3\n", false, -10.0f, ""}, Case{kEndOfFile, "", true, 1.0f, ""},
          Case{kDataEnded, "END\n", true, 1.0f, ""},
          Case{kReadFailure, too_long + "\n", true, 1.0f, "I/O ERROR ENCOUNTERED WHILE READING CASE NUMBER"}}) {
        test::DataStepRun run;
        run.write("cases.dat", c.data);
        // A data error does not yet end the data.
        run.instructions(
            "/PROBLEM TITLE = 'READER'.\n/INPUT VARIABLES = 2. FORMAT = FREE. FILE = 'cases.dat'. ERRORS = 1.\n/END\n");
        ASSERT_TRUE(run.plinfo()) << run.listing();
        std::vector<float> x(2, 0.0f);
        bool leof = false;
        float w = 0.0f;
        XREADS(x, leof, w);
        EXPECT_EQ(leof, c.leof) << c.status;
        if (!c.leof) {
            EXPECT_EQ(w, c.w) << c.status;
        }
        if (c.status == kCaseWithErrors) {
            EXPECT_EQ(x[1], kM) << "the bad value is missing";
        }
        // A case read, kept or rejected, is counted; the end of the data is not.
        EXPECT_EQ(tranbk().cases[0], c.leof ? 0 : 1) << c.status;
        EXPECT_EQ(tranbk().cases[1], c.leof || c.w < 0 ? 0 : 1) << c.status;
        if (*c.message) {
            EXPECT_NE(run.listing().find(c.message), std::string::npos) << run.listing();
        }
    }
}

TEST(CaseReader, MisvalCodesAndLimits) {
    const float m = kM;
    test::DataStepRun run;  // sets the missing-value code
    // Own code 9; limits 0..10 on the first two; the third has none.
    const std::vector<float> xmis{9, 9, 9}, xmin{0, 0, -2 * m}, xmax{10, 10, 2 * m};
    struct Case {
        std::vector<float> in, out;
    };
    for (const Case& c : {Case{{9, 10, 1e30f}, {m, 10, 1e30f}},             // a code, a value at the limit
                          Case{{11, -1, -1e30f}, {2 * m, -2 * m, -1e30f}},  // beyond the limits; no limits
                          Case{{m, 0, 9}, {m, 0, m}}}) {                    // missing stays missing
        std::vector<float> x = c.in;
        MISVAL(3, x, xmis, xmin, xmax);
        EXPECT_EQ(x, c.out);
    }
}

}  // namespace
