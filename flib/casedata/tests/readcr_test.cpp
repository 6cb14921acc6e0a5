// Matrix input: rows read as cases, the positions in use kept as a packed
// triangle, and the failures that end the reading.
#include "datastep_support.h"

#include <cmath>
#include <string>
#include <vector>

#include "flib/casedata/datastep/readcr.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"

using namespace zolm;
using test::kM;

namespace {

struct MatrixRun : test::DataStepRun {
    // Writes the rows as the data file and reads the problem's paragraphs;
    // the matrix uses variables 1 and 3.
    explicit MatrixRun(const std::vector<std::vector<float>>& rows, const std::string& use = "USE = A, C.") {
        cases = rows;
        write_cases("matrix.dat");
        instructions(
            "/PROBLEM TITLE = 'MATRIX'.\n"
            "/INPUT VARIABLES = 3. FORMAT = FREE. FILE = 'matrix.dat'.\n"
            "/VARIABLE NAMES = A, B, C. " +
            use + "\n/END\n");
        EXPECT_TRUE(plinfo()) << listing();
    }
    std::string read(std::int32_t shape) {
        std::vector<float> x(3, 0.0f);
        const auto use = ws::ints(ws::VUSE);
        std::vector<std::int32_t> pos(3, 0);
        try {
            READCR(matrix, zeros, sd, x, use, pos, shape);
        } catch (const StopRun& e) {
            stop_routine = e.routine();
        }
        return listing();
    }
    std::vector<double> matrix = std::vector<double>(3, -1.0), zeros = std::vector<double>(2, -1.0),
                        sd = std::vector<double>(2, -1.0);
};

TEST(MatrixInput, SquareRowsKeepThePositionsInUse) {
    // Variable B's row holds a missing code right of the diagonal: not used.
    MatrixRun run({{4, 1, 2}, {1, 9, kM}, {2, 3, 16}});
    run.read(1);
    EXPECT_EQ(run.matrix, (std::vector<double>{4, 2, 16}));
    EXPECT_EQ(run.sd, (std::vector<double>{2, 4}));
    EXPECT_EQ(run.zeros, (std::vector<double>{0, 0}));
    EXPECT_EQ(problm().ninput, 3);
}

TEST(MatrixInput, LowerTriangleReadsKValuesPerRow) {
    // Row k is a record of k values: read with more, a row would take the
    // next one's values as well and fewer rows would be read.
    MatrixRun run({{1}, {0.5f, 1}, {0.25f, 0.75f, 1}});
    run.read(2);
    EXPECT_EQ(tranbk().cases[0], 3);
    EXPECT_EQ(run.matrix, (std::vector<double>{1, 0.25, 1}));
    EXPECT_EQ(problm().ninput, 3);
}

TEST(MatrixInput, FailuresEndTheReadingWithTheirMessage) {
    struct Case {
        std::vector<std::vector<float>> rows;
        std::int32_t shape;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{4, 1, 2}, {1, 9, 3}}, 1, "INSUFFICIENT DATA FOR READING CORRELATION OR COVARIANCE MATRIX."},
        {{{4, 1, 2}, {1, 9, 3}, {kM, 3, 16}}, 1, "CONTAINS MISSING VALUE(S)."},
        {{{4, 1, 2}, {1, 9, 3}, {2, 3, -16}}, 1, "THE VARIANCE OF VARIABLE    3 IS NEGATIVE."},
        {{{1}}, 2, "INSUFFICIENT DATA FOR READING"},
    };
    for (const Case& c : cases) {
        MatrixRun run(c.rows);
        const std::string out = run.read(c.shape);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.message << "\n" << out;
        EXPECT_EQ(problm().ninput, 3) << "the number of variables to read is restored";
    }
}

}  // namespace
