// The editor's state dump.
#include "sx/editor/sxdumpr.h"

#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

class SxDump : public SxFile {
protected:
    // Two text lines, one paste-buffer line and a macro of one record in
    // slot 1; an index of 40 entries.
    void fill() {
        open_store("", 40);
        put_lines({"ab", "cd"});
        SXUPDATR(index, 1, sxscreen().Maxrow);
        std::int32_t paste = 0, macro = 0;
        ASSERT_TRUE(sx_take_record(paste));
        ASSERT_TRUE(sx_take_record(macro));
        std::array<std::uint8_t, 82> rec{};
        rec[0] = 2, rec[2] = 'x', rec[3] = 'y';
        ASSERT_EQ(sx_write_work(std::int64_t{paste} * 82, rec), 0);
        index[39] = static_cast<std::int16_t>(paste);
        sxview().Rcut = 40;
        rec.fill(0);
        rec[0] = rec[1] = 0xFF;  // the last record of the chain
        rec[2] = 'h', rec[4] = 'i';
        ASSERT_EQ(sx_write_work(std::int64_t{macro} * 82, rec), 0);
        sxscreen().Macros[0] = static_cast<std::int16_t>(macro);
        sxscreen().fkey(71) = 920;
    }
    // Runs the dump on keys; the screens shown at its key waits.
    std::string dump(const std::string& keys) {
        start(keys);
        kit::ScreenImage before{};
        scr->save(before);
        SXDUMPR(index);
        EXPECT_EQ(backend->left(), 0u) << keys;
        kit::ScreenImage after{};
        scr->save(after);
        EXPECT_TRUE(before == after) << "the screen is restored";
        std::string text;
        for (const kit::CellBuffer& shown : backend->waits) {
            text += "---- key ----\n";
            for (int r = 0; r < 25; ++r) text += std::string(sx_trim(row_text(shown, r))) + "\n";
        }
        return text;
    }
};

TEST_F(SxDump, MatchesGolden) {
    fill();
    const std::string actual = dump("xxxx");
    const std::string golden = read_text_file(std::string(ZOLM_TEST_DATA) + "/sxdumpr.golden");
    if (actual != golden) {
        std::ofstream(::testing::TempDir() + "sxdumpr.actual") << actual;
        ADD_FAILURE() << "dump differs from the golden file; written to " << ::testing::TempDir() + "sxdumpr.actual";
    }
}

TEST_F(SxDump, EscapeEndsTheDumpAndReadErrorsAreListed) {
    fill();
    // A line whose record lies beyond the end of the work file.
    index[1] = 500;
    // ESCAPE at the first "more" pause goes straight to the end.
    const std::string text = dump("x<Esc>x");
    EXPECT_NE(text.find("      2    500  41000     38  <--- ISERROR() on UREAD"), std::string::npos) << text;
    EXPECT_EQ(text.find("---- MACROS ----"), std::string::npos) << text;
    EXPECT_NE(text.find("  End of Dump -- Any key to continue..."), std::string::npos) << text;

    // A macro chain that comes back to its own record ends.
    std::array<std::uint8_t, 82> rec{};
    const int macro = sxscreen().Macros[0];
    rec[0] = static_cast<std::uint8_t>(macro);
    ASSERT_EQ(sx_write_work(std::int64_t{macro} * 82, rec), 0);
    EXPECT_NE(dump("xxxxx").find("  End of Dump"), std::string::npos);

    // No paste buffer: no heading for it.
    sxview().Rcut = 41;
    EXPECT_EQ(dump("xxxxx").find("PASTE BUFFER"), std::string::npos);
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

using SxEditDump = SxEditTest;

TEST_F(SxEditDump, AltF10DumpsAndTheTextStays) {
    edit("ab<Alt-F10>x<Esc>x<F7>n");
    EXPECT_EQ(row_text(backend->waits.at(3), 0, 0, 34), "Debugging Dump of Editor Internals:");
    EXPECT_EQ(shown(1, 0, 2), "ab ");
    EXPECT_EQ(read_saved(work()).lines, std::vector<std::string>{"ab"});
}

}  // namespace
}  // namespace sx_test
