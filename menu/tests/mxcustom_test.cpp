#include "menu/mxcustom.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "menu/tests/settings_form_fixture.h"
#include "testkit/files.h"

namespace sx_test {
namespace {

using namespace zolm;

class ProgramDefaultsForm : public SettingsFormTest {
protected:
    void SetUp() override {
        SettingsFormTest::SetUp();
        PCSTUFF& s = pcstuff();
        put_text(s.HOME, dir.dir + "/home/");
        for (Name<48>* d : {&s.SCRPATH, &s.INPPATH, &s.OUTPATH, &s.PLTPATH}) put_text(*d, "");
        put_text(pcstufx().DATPATH, "");
        colours = sxscreen().WXattr;
    }
    int form(const std::string& script) {
        open(script);
        std::int16_t cancelled = -1;
        MXCUSTOM(cancelled);
        return cancelled;
    }
    std::array<std::int32_t, 7> colours{};
};

// From the first colour cell (after the printer): Down to the save field.
constexpr const char* kColourToYes = "<Down><Enter>";

TEST_F(ProgramDefaultsForm, YesStoresNormalisedPathsAndTypesAndFillsBlankDirectories) {
    const std::string keys = std::string("wrk<Enter>tmp<Enter>") +  // work files
                             "<Enter>OUT<Enter>" +                  // input: directory left blank
                             "<Enter><Enter>" +                     // output
                             "plots<Enter>PLT<Enter>" +             // plot: kept as typed
                             "<Enter>.DAT<Enter>" +                 // data
                             "prn<Enter>" + kColourToYes;
    std::filesystem::create_directories(dir.dir + "/wrk");
    EXPECT_EQ(form(keys), 0);
    const PCSTUFF& s = pcstuff();
    EXPECT_EQ(trimmed(s.SCRPATH), dir.dir + "/wrk/");
    EXPECT_EQ(trimmed(s.SCRTYPE), ".tmp");
    EXPECT_EQ(trimmed(s.INPTYPE), ".OUT");
    EXPECT_EQ(trimmed(s.PLTPATH), "plots");
    EXPECT_EQ(trimmed(s.PLTTYPE), "PLT");
    EXPECT_EQ(trimmed(pcstufx().DATTYPE), ".DAT");
    EXPECT_EQ(trimmed(s.PRINTER), "PRN");
    EXPECT_EQ(trimmed(s.INPPATH), dir.dir + "/") << "a blank directory holds CWD in memory";
    EXPECT_EQ(trimmed(s.OUTPATH), dir.dir + "/");
    EXPECT_TRUE(written());
    EXPECT_EQ(read_text_file(cfgfile()).find("INPPATH"), std::string::npos)
        << "a blank directory is written without its line";
    EXPECT_EQ(message(), "");
    const std::string buttons = row_text(backend->waits.front(), 21);
    EXPECT_NE(buttons.find("    Yes    "), std::string::npos) << "the answers centred in their buttons: " << buttons;
}

TEST_F(ProgramDefaultsForm, PickedColourShowsAtOnceAndNoCancelOrEscapePutItBack) {
    // Work directory typed, then Up twice to the first colour cell, where
    // Enter opens the picker: Right then Enter takes background 1,
    // foreground 0 (the standard Text colour is 31).
    const std::string pick = "wrk<Enter><Up><Up><Enter><Right><Enter>";
    struct Case {
        const char* end;
        int cancelled;
    };
    const Case cases[] = {{"<Esc>", 1}, {"<Down><Right><Enter>", 0}, {"<Down><Right><Right><Enter>", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(form(pick + c.end), c.cancelled) << c.end;
        // After the picker the form shows the Text sample in the new colour.
        const kit::CellBuffer& after = backend->waits.back();
        const std::size_t at = row_text(after, 18).find("Text ");
        ASSERT_NE(at, std::string::npos) << c.end;
        EXPECT_EQ(after.at(18, static_cast<int>(at)).attr, 16) << c.end;
        EXPECT_EQ(sxscreen().WXattr, colours) << c.end;
        EXPECT_TRUE(is_blank(pcstuff().SCRPATH)) << c.end;
        EXPECT_EQ(message(), "Configuration file not changed.") << c.end;
        EXPECT_FALSE(written()) << c.end;
    }
}

TEST_F(ProgramDefaultsForm, LongDirectoryLeftAsShownKeepsItsFullText) {
    const std::string longdir = dir.dir + "/a-directory-name-past-the-field/";
    ASSERT_GT(longdir.size(), 40u);
    put_text(pcstuff().SCRPATH, longdir);
    EXPECT_EQ(form("<Enter><Up><Up><Down><Enter>"), 0);
    EXPECT_EQ(trimmed(pcstuff().SCRPATH), longdir);
    // A directory longer than the field typed whole is taken whole.
    const std::string typed = dir.dir + "/" + std::string(60, 'w') + "/";
    std::filesystem::create_directories(typed);
    EXPECT_EQ(form(typed + "<Enter><Up><Up><Down><Enter>"), 0);
    EXPECT_EQ(trimmed(pcstuff().SCRPATH), typed);
}

TEST_F(ProgramDefaultsForm, TypeTooLongWithItsDotIsRefusedAndKept) {
    const std::string kept = trimmed(pcstuff().SCRTYPE);
    EXPECT_EQ(form("<Tab>ABCD<Enter><Esc>"), 1);
    bool shown = false;
    for (const kit::CellBuffer& w : backend->waits)
        shown = shown || row_text(w, 0).find("Invalid File Type: ABCD") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_EQ(trimmed(pcstuff().SCRTYPE), kept);
}

// A work folder the editor could not make its work file in is refused as
// it is typed, and said again when the settings are saved: the work files
// stay where they were.
TEST_F(ProgramDefaultsForm, AWorkFolderThatCannotHoldTheWorkFileIsRefused) {
    testkit::write_text(dir.dir + "/afile", "text\n");
    std::filesystem::create_directories(dir.dir + "/locked");
    std::filesystem::permissions(dir.dir + "/locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::string typed, said;
    };
    std::vector<Case> cases = {
        {dir.dir + "/nosuch/", "Work folder " + dir.dir + "/nosuch/ does not exist: not taken"},
        {dir.dir + "/nosuch/deeper", "Work folder " + dir.dir + "/nosuch/deeper/ does not exist: not taken"},
        {dir.dir + "/afile", "Work folder " + dir.dir + "/afile/ is not a folder: not taken"},
    };
    if (::geteuid() != 0)
        cases.push_back({dir.dir + "/locked", "Work folder " + dir.dir + "/locked/ cannot be written (" +
                                                  std::strerror(EACCES) + "): not taken"});
    // Typed, then the other fields as they are, then Yes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        put_text(pcstuff().SCRPATH, dir.dir + "/");
        std::filesystem::remove(cfgfile());
        std::string keys = c.typed + "<Enter>";
        for (int i = 0; i < 9; ++i) keys += "<Enter>";
        EXPECT_EQ(form(keys + "<Enter>" + kColourToYes), 0);
        bool shown = false;
        for (const kit::CellBuffer& w : backend->waits) shown = shown || kit::trim(row_text(w, 0)) == c.said;
        EXPECT_TRUE(shown);
        EXPECT_EQ(trimmed(pcstuff().SCRPATH), dir.dir + "/");
        EXPECT_TRUE(written());
        EXPECT_NE(read_text_file(cfgfile()).find("SCRPATH:" + dir.dir + "/\n"), std::string::npos)
            << read_text_file(cfgfile());
        EXPECT_EQ(message(), c.said);
    }
    // A folder it can write is taken, and nothing is said of it.
    std::filesystem::create_directories(dir.dir + "/work");
    std::string keys = dir.dir + "/work<Enter>";
    for (int i = 0; i < 9; ++i) keys += "<Enter>";
    EXPECT_EQ(form(keys + "<Enter>" + kColourToYes), 0);
    EXPECT_EQ(trimmed(pcstuff().SCRPATH), dir.dir + "/work/");
    EXPECT_EQ(message(), "");
}

TEST_F(ProgramDefaultsForm, HelpAndInvalidKeysAreAnsweredAndTheFieldStays) {
    // On the first colour cell: a letter, then F1 shows the help, Escape
    // leaves it with the form put back, then Enter opens the picker for
    // that same cell (Escape leaves picker and form).
    zolm::put_text(zolm::pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
    EXPECT_EQ(form("<Up><Up>x<F1><Esc><Enter><Esc><Esc>"), 1);
    const auto& w = backend->waits;
    ASSERT_GE(w.size(), 7u);
    EXPECT_NE(row_text(w[3], 0).find("\"x\" invalid in this context"), std::string::npos) << row_text(w[3], 0);
    // The help on the colour cells, not a topic of the whole menu.
    std::string help;
    for (int r = 0; r < 25; ++r) help += row_text(w[4], r) + "\n";
    EXPECT_NE(help.find("Screen Colors"), std::string::npos) << help;
    EXPECT_NE(help.find("ENTER on a sample opens the colour grid"), std::string::npos) << help;
    // The form is back as it stood before the help.
    for (int r = 1; r < 25; ++r) EXPECT_EQ(row_text(w[5], r), row_text(w[3], r)) << r;
    EXPECT_NE(row_text(w[6], 4).find("\"Normal Text \""), std::string::npos) << row_text(w[6], 4);
}

TEST_F(ProgramDefaultsForm, HelpWithoutItsFileSaysSoAndTheFormStays) {
    zolm::put_text(zolm::pcstuff().PGMPATH, dir.dir + "/");
    EXPECT_EQ(form("<Up><Up><F1><Esc>"), 1);
    const auto& w = backend->waits;
    ASSERT_GE(w.size(), 4u);
    EXPECT_NE(row_text(w[3], 0).find("Bad or Missing Help file (801)"), std::string::npos) << row_text(w[3], 0);
    for (int r = 1; r < 25; ++r) EXPECT_EQ(row_text(w[3], r), row_text(w[2], r)) << r;
}

}  // namespace
}  // namespace sx_test
