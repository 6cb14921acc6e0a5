#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "flib/runtime/base/records.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/tests/gg_fixture.h"

namespace gg_test {
namespace {

class ConfigTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        name = dir / "zolmplot.cfg";
        ASSERT_TRUE(put_text(pcstuff().PLOTINI, name));
    }
    // Settings with a value in each kind of field.
    void set_records() {
        entry(1, "/p/VGA.DRV", "CON:");
        entry(2, "/p/HP7475.DRV", "COM1:");
        ggnames().Fonts = {Text<2>{'T', 'R'}, Text<2>{'S', 'R'}, Text<2>{'S', 'R'}};
        GGSIZES& s = ggsizes();
        s.axsiz(1, 1) = 1.5f;
        s.hchar(1) = 0.25f;
        s.Pencode.fill(7);
        s.FontID = font_id({'S', 'R'});
        s.Sizeflag = 1;
        ggstate().Hardcopy = 2;
        sxscreen().Maxrow = 20;
    }
    // The failure message as shown at the key wait.
    std::vector<std::string> message(int rows = 6) const {
        std::vector<std::string> out;
        const auto& cells = backend->waits.back();
        for (int r = 0; r < rows; ++r) {
            std::string s = row_text(cells, r);
            while (!s.empty() && s.back() == ' ') s.pop_back();
            out.push_back(s);
        }
        return out;
    }
    // The rows lines take on the screen: a long name is broken over rows.
    static std::vector<std::string> rows_of(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            for (const auto& r : gg_break_rows(l)) out.push_back(r);
        return out;
    }
    std::string name;
};

void put_text_at(std::string& bytes, std::size_t at, const std::string& text, std::size_t width) {
    bytes.replace(at, width, (text + std::string(width, ' ')).substr(0, width));
}
void put16(std::string& bytes, std::size_t at, int v) {
    bytes[at] = static_cast<char>(v & 0xff);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// The 644 bytes, placed field by field from the layout of the file.
std::string expected_file() {
    std::string b(644, '\0');
    put_text_at(b, 0, "/p/VGA.DRV", 64);
    put_text_at(b, 64, "/p/HP7475.DRV", 64);
    put_text_at(b, 128, "", 64);
    put_text_at(b, 192, "CON:", 8);
    put_text_at(b, 200, "COM1:", 8);
    put_text_at(b, 208, "", 8);
    put_text_at(b, 216, "TRSRSR", 6);
    SXSCREEN screen = sxscreen();
    screen.Maxrow = 20;
    const auto packed = pack_sxscreen(screen);
    b.replace(222, 324, std::string(packed.begin(), packed.end()));
    put32(b, 546, std::bit_cast<std::uint32_t>(1.5f));                               // Axsiz(1,1)
    put32(b, 574, std::bit_cast<std::uint32_t>(0.25f));                              // Hchar(1)
    for (int k = 0; k < 5; ++k) put16(b, 598 + 2 * static_cast<std::size_t>(k), 7);  // Pencode
    b[636] = 'S';                                                                    // FontID
    b[637] = 'R';
    put16(b, 640, 2);  // HCflag: the hardcopy device
    put16(b, 642, 1);  // Sizeflag
    return b;
}

// Two programs on one file: this one read it, another wrote it with one
// default changed (the first character height), then this one writes it
// with another default changed (the first axis size): the file holds both.
TEST_F(ConfigTest, AWriteKeepsWhatAnotherProgramChangedSinceTheRead) {
    set_records();
    bool qerror = true;
    GGCONFIG(1, qerror);
    ASSERT_FALSE(qerror);
    GGCONFIG(0, qerror);
    ASSERT_FALSE(qerror);
    std::string other = testkit::read_text(name);
    put32(other, 574, std::bit_cast<std::uint32_t>(0.5f));  // Hchar(1), by the other program
    testkit::write_text(name, other);
    ggsizes().axsiz(1, 1) = 2.5f;
    GGCONFIG(1, qerror);
    ASSERT_FALSE(qerror);
    std::string expected = expected_file();
    put32(expected, 546, std::bit_cast<std::uint32_t>(2.5f));
    put32(expected, 574, std::bit_cast<std::uint32_t>(0.5f));
    EXPECT_EQ(testkit::read_text(name), expected);
}

// What the program sets for itself after the read (its logical units, its
// help context, the macro buffer cleared) is no change of a setting: a
// write of one changed default leaves the rest of the file as it was.
TEST_F(ConfigTest, AWriteChangesOnlyTheSettingsChangedSinceTheRead) {
    set_records();
    sxscreen().macbuf(1) = 5;
    sxscreen().Jcontext = 2;
    bool qerror = true;
    GGCONFIG(1, qerror);
    ASSERT_FALSE(qerror);
    GGCONFIG(0, qerror);
    ASSERT_FALSE(qerror);
    const std::string as_read = testkit::read_text(name);
    SXSCREEN& x = sxscreen();
    x.JALun = 91;
    x.JBLun = 92;
    x.Jcontext = 5;
    x.Macbuf.fill(0);
    ggsizes().axsiz(1, 1) = 2.5f;
    GGCONFIG(1, qerror);
    ASSERT_FALSE(qerror);
    std::string expected = as_read;
    put32(expected, 546, std::bit_cast<std::uint32_t>(2.5f));
    EXPECT_EQ(testkit::read_text(name), expected);
}

TEST_F(ConfigTest, WritesAndReadsTheLayout) {
    set_records();
    const std::string expected = expected_file();
    bool qerror = true;
    GGCONFIG(1, qerror);
    ASSERT_FALSE(qerror);
    EXPECT_EQ(testkit::read_text(name), expected);

    // Read back into fresh records; the screen's units and colours stay.
    reset_library();
    ASSERT_TRUE(put_text(pcstuff().PLOTINI, name));
    sxscreen().WXattr[0] = 99;
    sxscreen().JALun = 5;
    ggcfgflags().modified = true;
    GGCONFIG(0, qerror);
    ASSERT_FALSE(qerror);
    EXPECT_EQ(trimmed(ggnames().GGdriver[1]), "/p/HP7475.DRV");
    EXPECT_EQ(trimmed(ggnames().GGdevcode[1]), "COM1:");
    EXPECT_EQ(ggnames().Fonts[0], (Text<2>{'T', 'R'}));
    EXPECT_EQ(ggstate().Hardcopy, 2);
    EXPECT_FLOAT_EQ(ggstate().Hchar[0], 0.25f);
    EXPECT_FLOAT_EQ(ggsizes().Axsiz[0], 1.5f);
    EXPECT_EQ(ggstate().Keepflag, 2);
    EXPECT_EQ(ggstate().Sizeflag, 2);
    EXPECT_EQ(sxscreen().Maxrow, 20);
    EXPECT_EQ(sxscreen().WXattr[0], 99);
    EXPECT_EQ(sxscreen().JALun, 5);
    EXPECT_FALSE(ggcfgflags().modified);
}

// A damaged file is refused with its block's code, renamed aside and
// leaves the records as they were.
TEST_F(ConfigTest, DamagedFilesAreRefusedAndKeptAside) {
    set_records();
    const std::string good = expected_file();
    std::string badFont = good;
    badFont[216] = 'Z';
    std::string badText = good;
    badText[10] = '\0';
    std::string badDevice = good;
    put16(badDevice, 640, 7);
    std::string badSize = good;
    put32(badSize, 546, 0x7fc00000);  // not a number
    // The key table of the screen block (FKEY(f) at 222 + 50 + 2 (f - 1)):
    // command 68 given command 69's key, and a key word that names no key.
    std::string twoKeys = good;
    put16(twoKeys, 222 + 50 + 2 * 67, 265);
    std::string noKey = good;
    put16(noKey, 222 + 50 + 2 * 68, 999);
    struct Case {
        std::string bytes;
        int code;
        std::string why;
    };
    const Case cases[] = {
        {"", 801, "short file"},
        {good.substr(0, 221), 801, "short file"},
        {good.substr(0, 300), 802, "short file"},
        {good.substr(0, 643), 803, "short file"},
        {badFont, 801, "bad field"},
        {badText, 801, "bad field"},
        {badDevice, 803, "bad field"},
        {badSize, 803, "bad field"},
        {twoKeys, 802, "bad field"},
        {noKey, 802, "bad field"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(name + ".BAD");
        dir.put("zolmplot.cfg", c.bytes);
        start("<Enter>");
        reset_library();
        ASSERT_TRUE(put_text(pcstuff().PLOTINI, name));
        bool qerror = false;
        GGCONFIG(0, qerror);
        EXPECT_TRUE(qerror);
        const auto want =
            rows_of({"GGCONFIG: Error Accessing ZOLM Graphics Configuration", "          File: " + name,
                     " -- File corrupt or possible program bug. Codes = " + std::to_string(c.code) + " " + c.why,
                     "    Renamed to " + name + ".BAD", "", "Press any key to continue..."});
        EXPECT_EQ(message(static_cast<int>(want.size())), want) << c.bytes.size();
        EXPECT_FALSE(std::filesystem::exists(name));
        EXPECT_EQ(testkit::read_text(name + ".BAD"), c.bytes);
        EXPECT_TRUE(is_blank(ggnames().GGdriver[0]));
        EXPECT_EQ(ggstate().Hardcopy, 0);
        EXPECT_EQ(row(0), std::string(80, ' '));  // cleared after the key
    }
}

TEST_F(ConfigTest, MissingFileAndFailedWrite) {
    start("<Enter>");
    bool qerror = false;
    GGCONFIG(0, qerror);
    EXPECT_TRUE(qerror);
    const auto want = rows_of({"GGCONFIG: Error Accessing ZOLM Graphics Configuration", "          File: " + name,
                               " -- Cannot open file", ""});
    EXPECT_EQ(message(static_cast<int>(want.size())), want);
    EXPECT_FALSE(std::filesystem::exists(name + ".BAD"));

    // A file that cannot be made (its folder is missing) is one that cannot
    // be opened, and the run's failure, not its success. The name of
    // a directory deeper than a row is broken after a "/" over the rows it
    // needs, each row indented as the first, and stays whole.
    for (const std::string& sub : {std::string(), "/" + std::string(60, 'd') + "/" + std::string(60, 'e')}) {
        const std::string inMissingDir = std::string(dir / "none") + sub + "/zolmplot.cfg";
        ASSERT_TRUE(put_text(pcstuff().PLOTINI, inMissingDir));
        start("<Enter>");
        qerror = false;
        GGCONFIG(1, qerror);
        EXPECT_TRUE(qerror);
        const std::vector<std::string> rows = message(12);
        std::string whole = rows[1].substr(16);
        std::size_t r = 2;
        for (; r < rows.size() && rows[r].starts_with(std::string(10, ' ')); ++r) {
            EXPECT_TRUE(rows[r - 1].ends_with("/")) << rows[r - 1];
            whole += rows[r].substr(10);
        }
        EXPECT_EQ(rows[1].substr(0, 16), "          File: ");
        EXPECT_EQ(whole, inMissingDir);
        ASSERT_LT(r, rows.size());
        EXPECT_EQ(rows[r], " -- Cannot open file (No such file or directory)") << rows[r];
    }
}

// Start-up: no configuration means no device; a configuration naming a
// printer loads it once for its page, then the screen.
TEST_F(ConfigTest, InitLoadsHardcopyThenScreen) {
    bool qerror = false;
    GGINIT(true, qerror);
    EXPECT_TRUE(qerror);
    EXPECT_EQ(ggluns().Kpdev, 0);

    gkit::DriverSpec printer = spec("LASER", 1, 7999, 10499);
    entry(1, driver("s.drv", spec("VGA", 0, 639, 479)));
    entry(3, driver("p.drv", printer), "LPT1:");
    ggstate().Hardcopy = 3;
    ggsizes().FontID = font_id({'S', 'R'});
    GGCONFIG(1, qerror);
    ASSERT_FALSE(qerror);
    reset_library();
    SetUp();
    GGINIT(true, qerror);
    ASSERT_FALSE(qerror);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_FLOAT_EQ(ggstate().HCsize[0], 8);
    EXPECT_FLOAT_EQ(ggstate().HCsize[1], 10.5f);
    EXPECT_FLOAT_EQ(ggstate().GGres[0], 64);  // the screen shows its own page, not the printer's
    EXPECT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0], trimmed(ggnames().GGhcfile));
    EXPECT_EQ(ggsizes().Pencode[0], 15);  // pens taken from the screen driver
    EXPECT_TRUE(ggcfgflags().modified);
    // Without a scratch directory the work file is a private one, which
    // goes with the program.
    const std::string work = trimmed(ggnames().GGhcfile);
    EXPECT_TRUE(std::filesystem::exists(work));
    reset_library();
    EXPECT_FALSE(std::filesystem::exists(work));
}

}  // namespace
}  // namespace gg_test
