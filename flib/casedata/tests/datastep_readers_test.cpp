// The data step's readers through the case-reader interface: each input
// kind gives its cases and statuses as the record readers report them, its
// description, and a failure with its status.
#include "flib/casedata/datastep/datastep_readers.h"

#include <string>
#include <vector>

#include "datastep_support.h"
#include "flib/casedata/records/formrc.h"
#include "flib/casedata/savefile/sf_input.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/runtime/base/wsarrays.h"
#include "real_records.h"
#include "sf_support.h"

using namespace zolm;
using cases::CaseStatus;

namespace {

struct Step {
    CaseStatus status;
    std::vector<float> x;  // the values after a case (empty: not checked)
};

// Reads the reader's cases until one ends the data, checking each.
void expect_steps(cases::CaseReader& r, std::size_t nvars, const std::vector<Step>& steps) {
    std::vector<float> x(nvars, 0.0f);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        float w = 0.0f;
        EXPECT_EQ(r.next(x, w), steps[i].status) << "case " << i + 1;
        if (!steps[i].x.empty()) {
            EXPECT_EQ(x, steps[i].x) << "case " << i + 1;
            EXPECT_EQ(w, 1.0f) << "case " << i + 1;
        }
    }
}

TEST(DataStepReaders, RawDataKindsGiveTheRecordReadersStatuses) {
    const float m = test::kM;
    struct Case {
        const char* input;                        // the INPUT paragraph's format and file
        std::string data;                         // the text of data.txt
        std::vector<std::vector<float>> records;  // or the records of data.bin
        std::vector<Step> steps;
    };
    const std::vector<Case> table{
        // A bad field is missing; an end-of-data line ends the data.
        {"FORMAT = '(2F4.0)'. FILE = 'data.txt'.",
         "   1   2\n   X   4\nEND\n   5   6\n",
         {},
         {{CaseStatus::read, {1, 2}}, {CaseStatus::read_with_errors, {m, 4}}, {CaseStatus::ended, {}}}},
        // Too many values reject the case; the file's end ends the data.
        {"FORMAT = FREE. FILE = 'data.txt'.",
         "1 2\n3 4 9\n5 6\n",
         {},
         {{CaseStatus::read, {1, 2}}, {CaseStatus::rejected, {}}, {CaseStatus::read, {5, 6}}, {CaseStatus::end, {}}}},
        {"FORMAT = STR. FILE = 'data.txt'.",
         "1 2 3\n4\n",
         {},
         {{CaseStatus::read, {1, 2}}, {CaseStatus::read, {3, 4}}, {CaseStatus::end, {}}}},
        // A record one value short cannot be read.
        {"FORMAT = BIN. FILE = 'data.bin'.",
         "",
         {{1.5f, -2.0f}, {4.0f}},
         {{CaseStatus::read, {1.5f, -2.0f}}, {CaseStatus::failed, {}}}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.input);
        test::DataStepRun run;
        run.write("data.txt", c.data);
        test::write_real_records(run.dir + "/data.bin", c.records);
        run.instructions(std::string("/PROBLEM TITLE = 'READERS'.\n/INPUT VARIABLES = 2. ERRORS = 5. ") + c.input +
                         "\n/VARIABLE NAMES = A, B.\n/END\n");
        ASSERT_TRUE(run.plinfo()) << run.listing();
        const auto reader = make_datastep_reader(problm().input_kind);
        ASSERT_TRUE(reader->open());
        const cases::DataSet& set = reader->describe();
        EXPECT_EQ(set.kind, 1);
        EXPECT_EQ(set.numbers, (std::vector<std::int32_t>{1, 2}));
        EXPECT_EQ(set.names, (std::vector<Name8>{name8("A"), name8("B")}));
        expect_steps(*reader, 2, c.steps);
        const bool failed = c.steps.back().status == CaseStatus::failed;
        EXPECT_EQ(reader->status().ok, !failed);
        if (failed) {
            EXPECT_EQ(reader->status().kind, kReadFailure);
            EXPECT_NE(reader->status().message.find("data.bin: case 2: "), std::string::npos)
                << reader->status().message;
        }
        reader->close();
    }
}

// The data set found on a save file gives its cases with their weights and
// ends at its end; with no data set to read, the reader fails.
TEST(DataStepReaders, SaveFileCasesAndWeights) {
    sftest::SfRun run;
    run.problem({"A", "B"}, "cases.sav", 1, "T1");
    SFTDOT();
    for (auto x : std::vector<std::vector<float>>{{1, 2}, {3, sftest::kM}}) SFDOUT(2.0f, x, 2);
    SFREPO();

    problm() = PROBLM{};
    run.input_from("cases.sav", true, "T1");
    probch().input_file = run.path("cases.sav");
    ASSERT_NE(open_input_data_set(false), 0) << run.listing();
    const auto reader = make_datastep_reader(problm().input_kind);
    ASSERT_TRUE(reader->open());
    const cases::DataSet& set = reader->describe();
    EXPECT_EQ(name_view(set.code), "T1");
    EXPECT_EQ(set.numbers, (std::vector<std::int32_t>{1, 2}));
    std::vector<float> x(2, 0.0f);
    float w = 0.0f;
    for (const std::vector<float>& want : {std::vector<float>{1, 2}, std::vector<float>{3, sftest::kM}}) {
        ASSERT_EQ(reader->next(x, w), CaseStatus::read) << run.listing();
        EXPECT_EQ(x, want);
        EXPECT_EQ(w, 2.0f);
    }
    EXPECT_EQ(reader->next(x, w), CaseStatus::end);
    EXPECT_TRUE(reader->status().ok);

    // The unit gone: SFDINP has nothing to read.
    sfstat().read_unit = 0;
    const auto lost = make_datastep_reader(1);
    ASSERT_TRUE(lost->open());
    EXPECT_EQ(lost->next(x, w), CaseStatus::failed);
    EXPECT_FALSE(lost->status().ok);
    EXPECT_EQ(lost->status().kind, -3);
    EXPECT_NE(lost->status().message.find("cases.sav: case 1: "), std::string::npos) << lost->status().message;
}

}  // namespace
