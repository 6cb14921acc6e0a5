// The problem's TRANSFORM paragraph as the problem driver compiles it:
// compiled for the problem's variables, new variables named in VNAM, the
// added count handed back, the work values started afresh for the new
// block, and the compiler's error reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "trans_session.h"

namespace {

using namespace zolm;
using test::TransSession;

class Wiring : public ::testing::Test {
protected:
    Wiring() {
        workspace_startup(false, kWorkspaceWords, {}, {});
        ws::assign(ws::VNAM, std::vector<Name8>{name8("A"), name8("B"), name8("C"), name8("X")});
    }
    ~Wiring() override { reset_library(); }

    std::int32_t compile(const std::string& statements, std::int32_t& added) {
        s.feed("/TRANSFORM " + statements + "\n/END\n");
        test::Session::load();
        added = 0;
        return compile_problem_transform(added, 4);
    }

    TransSession s;
};

TEST_F(Wiring, NewVariablesJoinTheProblem) {
    problm().add_count = kAddNotGiven;
    std::int32_t added = 0;
    EXPECT_GT(compile("Y = A + 1. CNT = CNT + 1. IF (CNT EQ XMIS) THEN CNT = 1. Z = CNT.", added), 0);
    EXPECT_EQ(added, 3);
    const auto vnam = ws::blanked_names(ws::VNAM);
    ASSERT_EQ(vnam.size(), 7u);
    EXPECT_EQ(name_view(vnam[4]), "Y");
    EXPECT_EQ(name_view(vnam[5]), "CNT");
    EXPECT_EQ(name_view(vnam[6]), "Z");
    std::vector<float> x{1, 0, 0, 0, 0, test::kM, 0};
    s.run(x);
    EXPECT_EQ(x[4], 2.0f);
    EXPECT_EQ(x[6], 1.0f);
}

TEST_F(Wiring, WithAddGivenNamesAreTemporaryAndStartAfreshEachProblem) {
    problm().add_count = 0;
    std::int32_t added = 0;
    ASSERT_GT(compile("CNT = CNT + 1. IF (CNT EQ XMIS) THEN CNT = 1. X = CNT.", added), 0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(ws::blanked_names(ws::VNAM).size(), 4u);
    std::vector<float> x{0, 0, 0, 0};
    s.run(x);
    s.run(x);
    EXPECT_EQ(x[3], 2.0f);
    // The next problem keeps the block but not the counts.
    ASSERT_GT(compile("", added), 0);
    s.run(x);
    EXPECT_EQ(x[3], 1.0f);
}

TEST_F(Wiring, CompilerErrorIsReported) {
    std::int32_t added = 0;
    EXPECT_EQ(compile("X = = 1.", added), 0);
    report_problem_transform();
    EXPECT_EQ(ctlerr().highest, kError) << s.listing;
    EXPECT_NE(s.listing.find("X = = 1."), std::string::npos) << s.listing;
}

}  // namespace
