/*
 * Tests the plot file name prompts: PXFNOUT for a name to save to, PXFNINP for a name to read,
 * PXFLIST for a pattern's file list and PXFSORT for its order. SetUp fills a temporary directory
 * with ordinary files, a text file, a golden plot file and a copy whose format word is changed. It
 * also sets the current Plotfile to open.plt. Each case clears the message line, feeds a key
 * script to a prompt, then compares the name taken and the trimmed message. A result of 2 means a
 * name was taken; any other result reads as "(cancelled)".
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "plot/editor/menus/pxfname.h"
#include "plot/editor/tests/px_fixture.h"
#include "sx/core/sxtext.h"

namespace px_test {
namespace {

class PxFileName : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        dir.put("old.plt", "old");
        dir.put("open.plt", "open");
        dir.put("text.plt", "not a plot file, but long enough to hold a first record");
        // open.plt becomes the current Plotfile, so the output prompt refuses it unless qsame is
        // set.
        put_text(pxglobal().Plotfile, dir / "open.plt");
        auto bytes = file_bytes(kGolden);
        std::ofstream(dir / "two.plt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The older layout differs in the format word of the first record.
        const std::string v2 = "V2.0";
        // ASSERT_NE stops SetUp if the golden file lacks "V2.0". copy_n then overwrites those four
        // bytes in place, so older.plt keeps two.plt's size and differs only there.
        auto at = std::search(bytes.begin(), bytes.end(), v2.begin(), v2.end());
        ASSERT_NE(at, bytes.end());
        std::copy_n("$..$", 4, at);
        std::ofstream(dir / "older.plt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string message() const { return std::string(sx_trim(sxscrc().text)); }
    // Both the warning flag and the text are reset; otherwise a message from an earlier case would
    // still be on the line when the next case reads it.
    void clear_message() {
        sxscreen().Qwarn = false;
        sxscrc().text.clear();
    }
    // Runs PXFNOUT on keys: the name taken, or "(cancelled)".
    std::string save_as(const std::string& script, bool qsame) {
        keys(script);
        std::string name;
        std::int16_t result = 0;
        // The default ends in "/.plt", and the cases show a typed "new" coming back as the
        // directory plus "new.plt".
        PXFNOUT("Save Plots as File:", name, dir.path() + "/.plt", qsame, result);
        EXPECT_EQ(backend->left(), 0u) << script;
        return result == 2 ? name : "(cancelled)";
    }
    // Runs PXFNINP on keys with a name offered.
    std::string open(const std::string& script, const std::string& offered) {
        keys(script);
        std::string name = offered;
        std::int16_t result = 0;
        PXFNINP("Name of Plot File:", name, dir.path() + "/*.plt", result);
        EXPECT_EQ(backend->left(), 0u) << script;
        return result == 2 ? name : "(cancelled)";
    }
};

TEST_F(PxFileName, OutputNameIsCheckedBeforeItIsTaken) {
    const std::string d = dir.path() + "/";
    struct Case {
        std::string keys;
        bool qsame;
        std::string want, message;
    } cases[] = {
        {"new<Enter>", false, d + "new.plt", ""},
        // A pattern lists the files it matches, sorted; one chosen is
        // checked as a name typed.
        {"a*<Enter><Esc>", false, "(cancelled)", "No files matching " + d + "a*.plt"},
        {"o*<Enter><Enter>y", false, d + "old.plt", ""},
        {"o*<Enter><Down><Down><Enter><Esc>", false, "(cancelled)", "Cannot Save to Plotfile: " + d + "open.plt"},
        {"open<Enter><Esc>", false, "(cancelled)", "Cannot Save to Plotfile: " + d + "open.plt"},
        {"open<Enter>y", true, d + "open.plt", ""},
        {"old<Enter>y", false, d + "old.plt", ""},
        {"old<Enter><Enter>new<Enter>", false, d + "new.plt", ""},  // No is preselected
        {"old<Enter><Esc>", false, "(cancelled)", ""},
        {"none/x<Enter><Esc>", false, "(cancelled)", "Can't create " + d + "none/x.plt: No such file or directory"},
        {"<F1><Esc>", false, "(cancelled)", "No Help at this level"},
    };
    // Worked case: "o*" matches old.plt, older.plt and open.plt in that sorted order. Two Downs
    // from the first row reach open.plt, which is refused as the current Plotfile.
    for (const auto& c : cases) {
        clear_message();
        EXPECT_EQ(save_as(c.keys, c.qsame), c.want) << c.keys;
        const std::string shown = message();
        EXPECT_EQ(shown, as_message_line(c.message)) << c.keys;
    }
    // No file is left created, and an existing one stays for the writer.
    EXPECT_FALSE(std::filesystem::exists(d + "new.plt"));
    // Confirming "old" only returns its name, so the file must still hold its first contents.
    EXPECT_EQ(sx_test::read_text_file(d + "old.plt"), "old");
}

TEST_F(PxFileName, InputNameMustBeAPlotFileUnlessForAChart) {
    const std::string d = dir.path() + "/";
    struct Case {
        bool chart;
        std::string offered, keys, want, message;
    } cases[] = {
        {false, "two", "<Enter>", d + "two.plt", ""},
        {false, "older", "<Enter>", d + "older.plt", ""},
        {false, "", "<Enter><Down><Enter>", d + "older.plt", ""},  // the pattern lists the files sorted
        {false, "*", "<Enter><Down><Down><Down><Down><Enter>", d + "two.plt", ""},
        {false, "text", "<Enter><Esc>", "(cancelled)", d + "text.plt is NOT a ZOLM Plot File"},
        {false, "none", "<Enter><Esc>", "(cancelled)", "Can't access \"" + d + "none.plt\""},
        {false, "TWO.PLT", "<Enter>", d + "two.plt", ""},  // found without regard to case
        {false, "none*", "<Enter><Esc>", "(cancelled)", "No files matching " + d + "none*.plt"},
        {false, "two", "<F1><Esc>", "(cancelled)", "No Help at this level"},
        {true, "text", "<Enter>", d + "text.plt", ""},
        {true, "none", "<Enter><Esc>", "(cancelled)", "Can't access \"" + d + "none.plt\""},
    };
    const int lun = ggluns().LunGG;
    for (const auto& c : cases) {
        clear_message();
        ptflags().Chartmode = c.chart;
        // Closing the unit before each case makes the is_open check reflect only that case's
        // prompt.
        run_units().close(lun);
        EXPECT_EQ(open(c.keys, c.offered), c.want) << c.offered << c.keys;
        const std::string shown = message();
        EXPECT_EQ(shown, as_message_line(c.message)) << c.offered << c.keys;
        // Only a plot file stays open, at its first record.
        const bool plot = c.want.ends_with("two.plt") || c.want.ends_with("older.plt");
        EXPECT_EQ(run_units().is_open(lun), plot) << c.offered << c.keys;
    }
}

TEST_F(PxFileName, ListHoldsTheFirst50Found) {
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) names.push_back("f" + std::to_string(1000 + i) + ".plt");
    sx_test::TempFiles many(names);
    keys("<Enter>");
    std::string pattern = many.dir + "/*.plt";
    std::int16_t result = 0;
    PXFLIST(-1, 30, pattern, result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(message(), " 60 files found.  Only first 50 listed.");
    // Twenty rows above row 22, sorted, the first highlighted and chosen.
    const kit::CellBuffer& shown = backend->waits.at(0);
    std::string prev, first;
    int rows = 0, top = -1;
    for (int r = 0; r < 25; ++r) {
        // Columns 31 to 45 of each row are scanned. A name is the 9 characters from "f1", for
        // example "f1000.plt".
        const std::string t = row_text(shown, r, 31, 45);
        const auto at = t.find("f1");
        if (at == std::string::npos) continue;
        const std::string name = t.substr(at, 9);
        // The comma operator records both the first row and its name only on the first match.
        if (top < 0) top = r, first = name;
        EXPECT_LT(prev, name);
        prev = name;
        ++rows;
    }
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(top, 2);
    // The chosen entry replaces the pattern with its full path, here the first sorted name.
    EXPECT_EQ(pattern, many.dir + "/" + first);

    // "a" sorts before "a.plt" as its prefix, and "a.plt" before "ab.plt" because '.' precedes
    // 'b'.
    std::vector<std::string> sorted = {"b.plt", "a", "ab.plt", "a.plt"};
    PXFSORT(sorted);
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "a.plt", "ab.plt", "b.plt"}));
}

}  // namespace
}  // namespace px_test
