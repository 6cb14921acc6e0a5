#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "flib/runtime/pcunits.h"
#include "platform/kit/tests/test_util.h"
#include "plot/editor/pxinit.h"
#include "plot/editor/tests/px_fixture.h"

namespace px_test {
namespace {

// No further file can be opened while it lives.
class NoMoreFiles {
public:
    NoMoreFiles() {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        const int next = ::open("/dev/null", O_RDONLY);
        ::close(next);
        rlimit r = old_;
        r.rlim_cur = static_cast<rlim_t>(next);
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
    ~NoMoreFiles() { ::setrlimit(RLIMIT_NOFILE, &old_); }

private:
    rlimit old_{};
};

class PxInitTest : public sx_test::SxScreenTest {
protected:
    kit::ScreenImage area{};
    kit_test::TempDir dir;
};

TEST_F(PxInitTest, WorkFilesThatCannotBeOpenedStopTheStart) {
    start("x");
    put_text(pcstuff().SCRTYPE, ".TMP");
    bool qerror = false;
    {
        NoMoreFiles limit;
        PXINIT(area, qerror);
    }
    EXPECT_TRUE(qerror);
    EXPECT_EQ(row(19).substr(0, 41), "Fatal Error opening Plotting Scratch File");
    EXPECT_EQ(row(20).substr(0, 24), "File Name: ZOLMPLOT@.TMP");
    EXPECT_EQ(row(22).substr(0, 41), "---- Fatal ZOLM Initialization Error ----");
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(pcunits()[9], 30);
    EXPECT_EQ(pcunits()[27], 31);
}

TEST_F(PxInitTest, WithoutAGraphicsConfigurationTheFactorySettingsAreStored) {
    start(std::string(20, 'x'));
    put_text(pcstuff().PLOTINI, dir / "ZOLMPLOT.CFG");
    ggsizes().Xfactor = 5;
    bool qerror = false;
    PXINIT(area, qerror);
    EXPECT_TRUE(std::filesystem::exists(dir / "ZOLMPLOT.CFG"));
    EXPECT_FLOAT_EQ(ggsizes().Xfactor, 0.8f);
    EXPECT_TRUE(run_units().is_open(GGLUN1));
    EXPECT_TRUE(run_units().is_open(GGLUN2));
    EXPECT_EQ(pxglobal().Maxdata, 1);
}

}  // namespace
}  // namespace px_test
