// Test support for the settings forms: standard settings, a configuration
// file and current directory in a temporary directory, and the message line.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "platform/kit/base/trim.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {

class SettingsFormTest : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        zolm::pc_standard_settings("");
        zolm::put_text(zolm::pcstuff().CFGFILE, cfgfile());
        zolm::put_text(zolm::pcstuff().CWD, dir.dir + "/");
    }
    // A fresh scripted screen with the library's windows, for one form.
    void open(const std::string& script) {
        start(script);
        zolm::sx_define_windows();
    }
    std::string cfgfile() const { return dir.dir + "/ZOLM90.CFG"; }
    bool written() const { return std::filesystem::exists(cfgfile()); }
    // The message line without the blanks around the text.
    std::string message() const { return std::string(zolm::kit::trim(row(0))); }
    TempFiles dir{{}};
};

}  // namespace sx_test
