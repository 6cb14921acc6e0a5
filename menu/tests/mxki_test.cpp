/*
 * Checks MXKI, which writes KIDEF.KI in the HOME directory. The file holds a line of thirteen
 * six-column numbers, a name line, the scratch directory, the scratch type and a line of five
 * colours. A readable existing file keeps its first two lines, and the rest is renewed. A file
 * MXKI cannot read starts over from zeros and a blank name.
 */
#include "menu/mxki.h"

#include <cstdlib>
#include <filesystem>

#include "flib/runtime/base/pcstuff.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

// Thirteen zero fields of six columns make 78 characters; this is the first line written when
// nothing can be kept.
const std::string kZeros = [] {
    std::string z;
    for (int i = 0; i < 13; ++i) z += "     0";
    return z;
}();
const std::string kColours = "    63    31    48    48    12";

class DataEntryFile : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        sx_define_windows();
        put_text(pcstuff().HOME, home.dir + "/");
        put_text(pcstuff().SCRPATH, "/tmp/scr/");
        put_text(pcstuff().SCRTYPE, ".TMP");
    }
    std::string kidef() const { return read_text_file(home.dir + "/KIDEF.KI"); }
    void write(const std::string& text) const { std::ofstream(home.dir + "/KIDEF.KI") << text; }
    TempFiles home{{}};
};

TEST_F(DataEntryFile, WrittenKeptOrRenewed) {
    struct Case {
        const char* what;
        const char* before;  // nullptr: no file
        std::string after;
    };
    const std::string tail = "/tmp/scr/\n.TMP\n" + kColours + "\n";
    const Case cases[] = {
        {"no file", nullptr, kZeros + "\n \n" + tail},
        {"numbers and name kept, the rest replaced",
         "     1     2    -3     4     5     6     7     8     9    10    11    12 32767\ndata.kia\nold\n.OLD\n1 "
         "2\nmore\n",
         "     1     2    -3     4     5     6     7     8     9    10    11    12 32767\ndata.kia\n" + tail},
        {"short line 1 reads blanks as zeros", "     7\r\n\r\n", "     7" + kZeros.substr(6) + "\n \n" + tail},
        {"letters in a number column", "     1    x2\ndata.kia\n", kZeros + "\n \n" + tail},
        {"a number over 16 bits", " 40000\ndata.kia\n", kZeros + "\n \n" + tail},
        {"one line only", "     1\n", kZeros + "\n \n" + tail},
    };
    // Each case starts with the file removed, so no case reads the one before. Letters, a value
    // past 16 bits or a missing second line discard the old lines. A short first line is padded
    // with zeros instead.
    for (const Case& c : cases) {
        std::filesystem::remove(home.dir + "/KIDEF.KI");
        if (c.before != nullptr) write(c.before);
        MXKI();
        EXPECT_EQ(kidef(), c.after) << c.what;
    }
    EXPECT_EQ(kZeros.size(), 78u);
}

TEST_F(DataEntryFile, BlankScratchDirectoryAndColours) {
    pcstuff().SCRPATH.fill(' ');
    // Colours 1 to 7 sit at indices 0 to 6. The written line "6 1 2 3 5" therefore takes indices
    // 5, 0, 1, 2 and 4. A blank scratch directory is written as a single space.
    sxscreen().WXattr = {1, 2, 3, 4, 5, 6, 7};
    MXKI();
    EXPECT_EQ(kidef(), kZeros + "\n \n \n.TMP\n     6     1     2     3     5\n");
}

TEST_F(DataEntryFile, CopyAlongPathIsLeftAlone) {
    TempFiles elsewhere({});
    const std::string copy = "     5\nalong.kia\n";
    std::ofstream(elsewhere.dir + "/KIDEF.KI") << copy;
    const char* old = std::getenv("PATH");
    const std::string kept = old != nullptr ? old : "";
    ::setenv("PATH", (elsewhere.dir + ":" + kept).c_str(), 1);
    MXKI();
    ::setenv("PATH", kept.c_str(), 1);
    EXPECT_EQ(read_text_file(elsewhere.dir + "/KIDEF.KI"), copy);
    // The copy found along PATH is neither rewritten nor read: the home file starts from zeros,
    // not from that copy's 5.
    EXPECT_EQ(kidef().substr(0, 78), kZeros);
}

TEST_F(DataEntryFile, WriteFailureIsShown) {
    put_text(pcstuff().HOME, home.dir + "/none/");
    MXKI();
    EXPECT_EQ(sx_trim(row(0)), " Can't create Data Entry Init file: " + home.dir + "/none/KIDEF.KI");
    // The failure is shown on row 0, and the missing HOME directory is not created.
    EXPECT_FALSE(std::filesystem::exists(home.dir + "/none"));
}

}  // namespace
}  // namespace sx_test
