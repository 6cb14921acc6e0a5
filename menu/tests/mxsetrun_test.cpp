#include "menu/mxsetrun.h"

#include <filesystem>

#include "flib/runtime/pcgetcfg.h"
#include "flib/runtime/pcstuff.h"
#include "sx/sxtext.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

using namespace zolm;

class RunSettingsForm : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        pc_standard_settings("");
        put_text(pcstuff().CFGFILE, dir.dir + "/ZOLM90.CFG");
        pcstuff().SETRUN[0] = 1;  // "Prompt": Right chooses "Use Editor"
        standard = pcstuff().SETRUN;
    }
    // Runs the form on a fresh scripted screen; go_on out.
    int form(const std::string& script) {
        start(script);
        sx_define_windows();
        std::int16_t go_on = -1;
        MXSETRUN(go_on);
        return go_on;
    }
    // The message line without the blanks around the text.
    std::string message() const {
        const std::string r(sx_trim(row(0)));
        return r.substr(std::min(r.size(), r.find_first_not_of(' ')));
    }
    TempFiles dir{{}};
    std::array<std::int16_t, 8> standard{};
};

// Field 1 to its second button, then Enter through the other four fields.
constexpr const char* kChangeInput = "<Right><Enter><Enter><Enter><Enter><Enter>";

TEST_F(RunSettingsForm, NoGoesOnWithoutChangesAndCancelOrEscapeGoBack) {
    struct Case {
        std::string keys;
        int go_on;
    };
    const Case cases[] = {
        {std::string(kChangeInput) + "<Right><Enter>", 1},         // No
        {std::string(kChangeInput) + "<Right><Right><Enter>", 0},  // Cancel
        {"<Right><Esc>", 0},                                       // Escape
    };
    for (const Case& c : cases) {
        EXPECT_EQ(form(c.keys), c.go_on) << c.keys;
        EXPECT_EQ(pcstuff().SETRUN, standard) << c.keys;
        EXPECT_EQ(message(), "Run Settings not changed.") << c.keys;
        EXPECT_FALSE(std::filesystem::exists(dir.dir + "/ZOLM90.CFG")) << c.keys;
    }
}

TEST_F(RunSettingsForm, YesKeepsTheChoiceAndWritesTheConfiguration) {
    EXPECT_EQ(form(std::string(kChangeInput) + "<Enter>"), 1);
    EXPECT_EQ(pcstuff().SETRUN[0], 2);
    EXPECT_TRUE(std::filesystem::exists(dir.dir + "/ZOLM90.CFG"));
    EXPECT_EQ(message(), "");
}

TEST_F(RunSettingsForm, AFailedWriteKeepsTheSettingsAndSaysSo) {
    const std::string name = dir.dir + "/missing/ZOLM90.CFG";
    put_text(pcstuff().CFGFILE, name);
    EXPECT_EQ(form(std::string(kChangeInput) + "<Enter>"), 1);
    EXPECT_NE(pcstuff().SETRUN, standard);
    EXPECT_EQ(message(), "Error updating " + name);
}

}  // namespace
}  // namespace sx_test
