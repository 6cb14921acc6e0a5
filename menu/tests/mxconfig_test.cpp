#include "menu/mxconfig.h"

#include "menu/tests/settings_form_fixture.h"
#include "sx/tests/sxfile_fixture.h"
#include "testkit/files.h"

namespace sx_test {
namespace {

using namespace zolm;

class ConfigFilesForm : public SettingsFormTest {
protected:
    void SetUp() override {
        SettingsFormTest::SetUp();
        put_text(pcstuff().EDITINI, "");
        put_text(pcstuff().PLOTINI, "");
    }
    int form(const std::string& script) {
        open(script);
        std::int16_t cancelled = -1;
        MXCONFIG(cancelled);
        return cancelled;
    }
};

TEST_F(ConfigFilesForm, YesStoresTheExpandedNamesAndWritesTheFile) {
    sxscreen().WXattr[0] = 7;
    EXPECT_EQ(form("ed.ini<Enter>plot.ini<Enter><Enter>"), 0);
    EXPECT_EQ(trimmed(pcstuff().EDITINI), dir.dir + "/ed.ini");
    EXPECT_EQ(trimmed(pcstuff().PLOTINI), dir.dir + "/plot.ini");
    EXPECT_TRUE(written());
    EXPECT_EQ(trimmed(pcstuff().COLORS), "  7Text " + std::string(sx_trim(kStandardColors.substr(8))))
        << "rebuilt from the colours";
}

// A name longer than the 48-column field is typed whole, and an offered
// one edited at its end keeps its start.
TEST_F(ConfigFilesForm, NamesLongerThanTheFieldAreTypedAndEditedWhole) {
    const std::string deep = dir.dir + "/" + std::string(40, 'd') + "/" + std::string(40, 'e');
    EXPECT_EQ(form(deep + "/ed.ini<Enter><Enter><Enter>"), 0);
    EXPECT_EQ(trimmed(pcstuff().EDITINI), deep + "/ed.ini");
    EXPECT_EQ(form("<End><Bksp><Bksp><Bksp>cfg<Enter><Enter><Enter>"), 0);
    EXPECT_EQ(trimmed(pcstuff().EDITINI), deep + "/ed.cfg");
}

// The package's own files are no program's settings file: the folder's
// configuration (which the editor would set aside as a bad settings file),
// the start-up file and the work files are refused by name, there or not,
// and so is a link that leads to one of them.
TEST_F(ConfigFilesForm, ThePackagesOwnFilesAreNoSettingsFile) {
    std::filesystem::create_symlink("ZOLM.LOG", dir.dir + "/log.cfg");
    std::filesystem::create_symlink("ZOLMINIT.INI", dir.dir + "/ini.cfg");
    for (const std::string& name :
         {std::string("ZOLM90.CFG"), std::string("zolm90.cfg"), std::string("ZOLMINIT.INI"),
          std::string("ZOLMEDIT.TMP"), std::string("ZOLM.LOG"), dir.dir + "/log.cfg", dir.dir + "/ini.cfg"}) {
        SCOPED_TRACE(name);
        put_text(pcstuff().EDITINI, "");
        put_text(pcstuff().PLOTINI, "");
        form(name + "<Enter>" + name + "<Enter><Enter><Enter><Enter><Enter>");
        EXPECT_EQ(trimmed(pcstuff().EDITINI).find(name), std::string::npos) << trimmed(pcstuff().EDITINI);
        EXPECT_EQ(trimmed(pcstuff().PLOTINI).find(name), std::string::npos) << trimmed(pcstuff().PLOTINI);
        // The refusal is what the form leaves said when it saved the rest.
        EXPECT_EQ(message().rfind(name + " is ", 0), 0u) << message();
        EXPECT_TRUE(message().ends_with(" of the package: not taken")) << message();
    }
}

// An existing file that is no settings file (a person's text, a file of
// another of the package's kinds) is refused in words naming it; an empty
// file and one that could be damaged settings are taken.
TEST_F(ConfigFilesForm, AnotherKindOfFileIsNoSettingsFile) {
    testkit::write_text(dir.dir + "/example.inp", "/PROBLEM TITLE IS 'X'.\n");
    testkit::write_text(dir.dir + "/run.out",
                        "ZOLM Instruction File   : run.inp\n\nZOLM Program Output File: run.out\n");
    testkit::write_text(dir.dir + "/empty.cfg", "");
    testkit::write_text(dir.dir + "/old.cfg", std::string("\x55\x55\x00\x07", 4));
    const struct {
        const char* name;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {"example.inp", "a person's file"},
        {"run.out", "a listing of the package"},
        {"empty.cfg", nullptr},
        {"old.cfg", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_text(pcstuff().EDITINI, "");
        const std::string path = dir.dir + "/" + c.name;
        form(path + "<Enter><Enter><Enter><Enter>");
        if (c.refusal) {
            EXPECT_EQ(trimmed(pcstuff().EDITINI).find(c.name), std::string::npos) << trimmed(pcstuff().EDITINI);
            EXPECT_EQ(message(), path + " is " + c.refusal + ": not taken");
        } else {
            EXPECT_EQ(trimmed(pcstuff().EDITINI), path);
        }
    }
}

TEST_F(ConfigFilesForm, NoCancelAndEscapeChangeNothing) {
    struct Case {
        const char* keys;
        int cancelled;
    };
    const Case cases[] = {
        {"ed.ini<Enter><Enter><Right><Enter>", 0},
        {"ed.ini<Enter><Enter><Right><Right><Enter>", 1},
        {"ed.ini<Enter><Esc>", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(form(c.keys), c.cancelled) << c.keys;
        EXPECT_TRUE(is_blank(pcstuff().EDITINI)) << c.keys;
        EXPECT_EQ(message(), "Configuration file not changed.") << c.keys;
        EXPECT_FALSE(written()) << c.keys;
    }
}

TEST_F(ConfigFilesForm, AFailedWriteKeepsTheNamesAndSaysSo) {
    const std::string name = dir.dir + "/missing/ZOLM90.CFG";
    put_text(pcstuff().CFGFILE, name);
    EXPECT_EQ(form("ed.ini<Enter><Enter><Enter>"), 0);
    EXPECT_EQ(trimmed(pcstuff().EDITINI), dir.dir + "/ed.ini");
    EXPECT_EQ(message(), "Error updating " + name + ": No such file or directory");
    // A full disk: the old file stays, and the message says why.
    const std::string full = dir.dir + "/ZOLM90.CFG";
    testkit::write_text(full, "PRINTER:LPT1\n");
    put_text(pcstuff().CFGFILE, full);
    {
        const FileSizeLimit limit(4);
        EXPECT_EQ(form("ed.ini<Enter><Enter><Enter>"), 0);
    }
    EXPECT_EQ(message(), "Error updating " + full + ": File too large; the old file is kept");
    EXPECT_EQ(testkit::read_text(full), "PRINTER:LPT1\n");
}

}  // namespace
}  // namespace sx_test
