/*
 * Tests the run-settings form MXSETRUN by feeding it scripted keys through the settings-form
 * fixture. Each test then checks the go_on value it returns, pcstuff().SETRUN, the message line,
 * and whether the configuration was written. SetUp fixes the first setting, then keeps a copy of
 * the whole array, so "not changed" means equal to that copy.
 */
#include "menu/mxsetrun.h"

#include "menu/tests/settings_form_fixture.h"

namespace sx_test {
namespace {

using namespace zolm;

class RunSettingsForm : public SettingsFormTest {
protected:
    void SetUp() override {
        SettingsFormTest::SetUp();
        pcstuff().SETRUN[0] = 1;  // "Prompt": Right chooses "Use Editor"
        // Copied after the first entry is set, so the baseline is exactly what the form starts
        // from.
        standard = pcstuff().SETRUN;
    }
    // Runs the form; go_on out.
    int form(const std::string& script) {
        open(script);
        // Starting at -1 means a form that never sets go_on fails every expectation, which only
        // allows 0 or 1.
        std::int16_t go_on = -1;
        MXSETRUN(go_on);
        return go_on;
    }
    std::array<std::int16_t, 8> standard{};
};

// Field 1 to its second button, then Enter through the other four fields.
constexpr const char* kChangeInput = "<Right><Enter><Enter><Enter><Enter><Enter>";

TEST_F(RunSettingsForm, NoGoesOnWithoutChangesAndCancelOrEscapeGoBack) {
    struct Case {
        std::string keys;
        int go_on;
    };
    // After kChangeInput, Right then Enter picks the second closing button, No, and two Rights
    // pick the third, Cancel. Escape on field 1 leaves before any change.
    const Case cases[] = {
        {std::string(kChangeInput) + "<Right><Enter>", 1},         // No
        {std::string(kChangeInput) + "<Right><Right><Enter>", 0},  // Cancel
        {"<Right><Esc>", 0},                                       // Escape
    };
    for (const Case& c : cases) {
        EXPECT_EQ(form(c.keys), c.go_on) << c.keys;
        EXPECT_EQ(pcstuff().SETRUN, standard) << c.keys;
        EXPECT_EQ(message(), "Run Settings not changed.") << c.keys;
        EXPECT_FALSE(written()) << c.keys;
    }
}

TEST_F(RunSettingsForm, YesKeepsTheChoiceAndWritesTheConfiguration) {
    EXPECT_EQ(form(std::string(kChangeInput) + "<Enter>"), 1);
    // Right on field 1 moved the choice from 1 to 2, and Yes kept it.
    EXPECT_EQ(pcstuff().SETRUN[0], 2);
    EXPECT_TRUE(written());
    EXPECT_EQ(message(), "");
}

TEST_F(RunSettingsForm, AFailedWriteKeepsTheSettingsAndSaysSo) {
    // The directory does not exist, so the write fails with ENOENT.
    const std::string name = dir.dir + "/missing/ZOLM90.CFG";
    put_text(pcstuff().CFGFILE, name);
    EXPECT_EQ(form(std::string(kChangeInput) + "<Enter>"), 1);
    // The new settings stay in memory even though writing them failed.
    EXPECT_NE(pcstuff().SETRUN, standard);
    EXPECT_EQ(message(), "Error updating " + name + ": No such file or directory");
}

}  // namespace
}  // namespace sx_test
