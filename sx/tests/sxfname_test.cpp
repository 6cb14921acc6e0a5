// The editor's file-name dialogs and file list.
#include <filesystem>
#include <fstream>

#include "platform/kit/files/names.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"
#include "sx/widgets/sxfname.h"

namespace sx_test {
namespace {

class SxFileName : public SxScreenTest {
protected:
    std::string message() const { return std::string(sx_trim(sxscrc().text)); }
    // Runs SXFNOUT on keys: the name taken, or "(cancelled)".
    std::string save_as(const std::string& keys, std::string name = "") {
        start(keys);
        sx_define_windows();
        int action = 0;
        SXFNOUT("Save as File:", name, files.dir + "/.inp", action);
        EXPECT_EQ(backend->left(), 0u) << keys;
        return action == 2 ? name : "(cancelled)";
    }
    std::string open(const std::string& keys, std::string name = "") {
        start(keys);
        sx_define_windows();
        int action = 0;
        SXFNINP("Name of File to Open:", name, files.dir + "/*.inp", action);
        EXPECT_EQ(backend->left(), 0u) << keys;
        return action == 1 ? "(cancelled)" : name;
    }
    TempFiles files{{"old.inp", "README", "b.inp", "a.inp"}};
};

TEST_F(SxFileName, SaveDialogChecksTheNameAndAsksBeforeOverwriting) {
    const std::string d = files.dir + "/";
    struct Case {
        std::string keys, want, message;
    } cases[] = {
        {"new<Enter>", d + "new.inp", ""},
        {"a?<Enter><Esc>", "(cancelled)", "File name required."},
        {"<Enter><Esc>", "(cancelled)", "File name required."},
        {"nul<Enter>", "NUL", ""},
        {"old<Enter>y", d + "old.inp", ""},
        {"old<Enter>n<Enter>y", d + "old.inp", ""},  // No: the typed name comes back
        {"old<Enter><Esc>", "(cancelled)", ""},
        {"<F1><Esc>", "(cancelled)", "No Help at this level"},
    };
    for (const auto& c : cases) {
        reset_library();
        EXPECT_EQ(save_as(c.keys), c.want) << c.keys;
        EXPECT_EQ(message(), c.message) << c.keys;
    }
    // Yes to the question leaves the old file for the writer to replace.
    EXPECT_TRUE(std::filesystem::exists(d + "old.inp"));
}

TEST_F(SxFileName, OpenDialogListsPatternsAndRefusesMissingFiles) {
    const std::string d = files.dir + "/";
    struct Case {
        std::string offered, keys, want, message;
    } cases[] = {
        {"b", "<Enter>", d + "b.inp", ""},
        {"", "<Enter><Enter>", d + "a.inp", ""},  // the pattern offered, the list sorted
        {"*", "<Enter><Down><Enter>", d + "b.inp", ""},
        {"READ*.", "<Enter><Enter>", d + "README", ""},  // listed as "README.", opened as it is
        {"zz", "<Enter><Esc>", "(cancelled)", "Can't access \"" + d + "zz.inp\""},
        {"zz*", "<Enter><Esc>", "(cancelled)", "No files matching " + d + "zz*.inp"},
        {"b", "<F1><Esc>", "(cancelled)", "No Help at this level"},
    };
    for (const auto& c : cases) {
        reset_library();
        EXPECT_EQ(open(c.keys, c.offered), c.want) << c.offered << c.keys;
        EXPECT_EQ(message(), c.message) << c.offered << c.keys;
    }
}

// A directory whose name is longer than the 60-column name field: the
// offered pattern and a typed name stay whole, and the field scrolls over
// them as the cursor moves (the prompt box's field: row 12, columns 10-69).
TEST_F(SxFileName, NamesLongerThanTheFieldStayWholeAndScroll) {
    const std::string deep = files.dir + "/" + std::string(40, 'd') + "/" + std::string(40, 'e');
    std::filesystem::create_directories(deep);
    std::ofstream(deep + "/deep.inp") << "x\n";
    const std::string pattern = deep + "/*.inp";
    auto open_deep = [&](const std::string& keys) {
        start(keys);
        sx_define_windows();
        std::string name;
        int action = 0;
        SXFNINP("Name of File to Open:", name, pattern, action);
        EXPECT_EQ(backend->left(), 0u) << keys;
        return action == 1 ? "(cancelled)" : name;
    };
    auto field = [&](std::size_t wait) { return row_text(backend->waits.at(wait), 12, 10, 69); };

    // The offered pattern lists the directory's file.
    EXPECT_EQ(open_deep("<Enter><Enter>"), deep + "/deep.inp");
    EXPECT_EQ(field(0), pattern.substr(0, 60));
    // End shows the pattern's end; Home its start again.
    EXPECT_EQ(open_deep("<End><Home><Esc>"), "(cancelled)");
    EXPECT_EQ(field(1), pattern.substr(pattern.size() - 59) + " ");
    EXPECT_EQ(field(2), pattern.substr(0, 60));
    // The pattern's end edited into the file's own name.
    EXPECT_EQ(open_deep("<End><Bksp><Bksp><Bksp><Bksp><Bksp>deep<Enter>"), deep + "/deep.inp");
    // A name typed whole, longer than the field.
    EXPECT_EQ(open_deep(deep + "/deep.inp<Enter>"), deep + "/deep.inp");
    EXPECT_EQ(field(backend->waits.size() - 1), (deep + "/deep.inp").substr(deep.size() + 9 - 59) + " ");
}

TEST_F(SxFileName, ListHoldsTheFirst75SortedAndSaysSo) {
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) names.push_back("f" + std::to_string(1000 + i) + ".inp");
    TempFiles many(names);
    start("<Enter>");
    sx_define_windows();
    std::string pattern = many.dir + "/*.inp";
    int action = 2;
    SXFLIST(30, pattern, action);
    EXPECT_EQ(action, 2);
    EXPECT_EQ(message(), "120 files found.  Only first 75 listed.");
    // The list shows 20 rows from Maxrow - 20, sorted.
    const kit::CellBuffer& shown = backend->waits.at(0);
    std::string prev;
    int rows = 0;
    for (int r = 0; r < 25; ++r) {
        const std::string t = row_text(shown, r, 31, 45);
        const auto at = t.find("f1");
        if (at == std::string::npos) continue;
        const std::string name = t.substr(at, 9);
        EXPECT_LT(prev, name);
        prev = name;
        ++rows;
    }
    EXPECT_EQ(rows, 20);
    EXPECT_TRUE(pattern.starts_with(many.dir + "/f1")) << pattern;

    std::vector<std::string> sorted = {"b.inp", "a", "ab.inp", "a.inp"};
    SXFSORT(sorted);
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "a.inp", "ab.inp", "b.inp"}));
}

}  // namespace
}  // namespace sx_test
