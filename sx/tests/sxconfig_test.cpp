// The editor configuration file: written and read back with its macros
// renumbered, a damaged file renamed aside, macros played from the
// editor's work file, and a file that cannot be written at QUIT.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/kit/files/tests/full_disk.h"
#include "sx/core/sxkeys.h"
#include "sx/editor/sxedit.h"
#include "sx/tests/sxedit_fixture.h"
#include "testkit/files.h"

namespace sx_test {
namespace {

using SxConfig = SxEditTest;

// An 82-byte macro record: the link, then the entries.
std::array<std::uint8_t, 82> macro_record(int link, std::vector<int> entries) {
    std::array<std::uint8_t, 82> r{};
    entries.insert(entries.begin(), link);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        r[2 * i] = static_cast<std::uint8_t>(entries[i] & 0xFF);
        r[2 * i + 1] = static_cast<std::uint8_t>((entries[i] >> 8) & 0xFF);
    }
    return r;
}

// Work-file macros: macro 1 in records 5 and 9 (chained), macro 3 in 12.
void put_work_macros() {
    ASSERT_EQ(sx_write_work(5 * 82, macro_record(9, {'a', 'b'})), 0);
    ASSERT_EQ(sx_write_work(9 * 82, macro_record(-1, {'c', 0})), 0);
    ASSERT_EQ(sx_write_work(12 * 82, macro_record(-1, {200 + 9, 'z', 0})), 0);
    SXSCREEN& s = sxscreen();
    s.Macros.fill(-1);
    s.Macros[0] = 5;
    s.Macros[2] = 12;
    sxview().Nexrec = 13;
    sxview().Lastmrec = 12;
}

TEST_F(SxConfig, RoundTripRenumbersMacros) {
    ASSERT_TRUE(sx_open_work());
    put_work_macros();
    sxscreen().Qmacmod = true;
    sxscreen().fkey(24) = 259;
    sxview().Ippend = 2;
    std::memcpy(sxview().Macname.data(), "first", 5);
    std::int16_t status = -1;
    SXCONFIG(1, status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(sxscreen().Qmacmod);
    EXPECT_EQ(sxscreen().Macros[0], 5);  // in memory they name work-file records again

    // In the file: records 1, 2, 3 without gaps.
    const std::string b = read_text_file(config());
    ASSERT_EQ(b.size(), 478u + 3 * 82);
    EXPECT_EQ(i16(b, 212), 1);   // Macros(1)
    EXPECT_EQ(i16(b, 216), 3);   // Macros(3)
    EXPECT_EQ(i16(b, 476), 4);   // record count + 1
    EXPECT_EQ(i16(b, 478), 2);   // record 1 links to record 2
    EXPECT_EQ(i16(b, 560), -1);  // record 2 ends the chain
    EXPECT_EQ(u16(b, 562), 'c');
    EXPECT_EQ(b.substr(324, 5), "first");

    // Read into a fresh start: the macros come behind record 0, in order.
    sx_close_work();
    std::filesystem::remove(work());
    restart();
    ASSERT_TRUE(sx_open_work());
    sxview().Nexrec = 1;
    SXCONFIG(0, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(sxscreen().Macros[0], 1);
    EXPECT_EQ(sxscreen().Macros[2], 3);
    EXPECT_EQ(sxview().Lastmrec, 3);
    EXPECT_EQ(sxview().Ippend, 5);  // "keep the last contents" starts as freshly initialised
    EXPECT_EQ(std::string(sxview().Macname.data(), 5), "first");
    std::array<std::uint8_t, 82> rec{};
    ASSERT_EQ(sx_read_work(1 * 82, rec), 0);
    EXPECT_EQ(rec, macro_record(2, {'a', 'b'}));
    ASSERT_EQ(sx_read_work(3 * 82, rec), 0);
    EXPECT_EQ(rec, macro_record(-1, {200 + 9, 'z', 0}));
    sx_close_work();
}

TEST_F(SxConfig, DamagedFilesAreRefused) {
    // A sound file to damage: one macro of one record.
    ASSERT_TRUE(sx_open_work());
    ASSERT_EQ(sx_write_work(1 * 82, macro_record(-1, {'q', 0})), 0);
    sxscreen().Macros[0] = 1;
    std::vector<std::uint8_t> good;
    int slot = 0;
    ASSERT_EQ(sx_build_config(good, slot), 0);
    sx_close_work();
    struct Case {
        const char* what;
        std::size_t at;
        int value;
        std::size_t size;
        int status;
    } cases[] = {
        {"sound", 0, -99, 0, 0},
        {"short screen record", 0, -99, 300, 8001},
        {"more than 25 rows", 0, 30, 0, 8001},
        {"short names block", 0, -99, 400, 8009},
        {"link past the record count", 478, 2, 0, 8008},
        {"link below -1", 478, -2, 0, 8008},
        {"first record past the count", 212, 7, 0, 8008},
        {"link to itself", 478, 1, 0, 8008},
        {"record missing", 0, -99, 520, 8002},
        {"start-up choice out of range", 474, 9, 0, 8009},
        // The key words of the map: FKEY(69), QUIT's F7, at bytes 186-187.
        {"QUIT's key word with byte 187 changed", 186, 0x4109, 0, 8001},
        {"a function key past Alt-F10", 186, 314, 0, 8001},
        {"an Alt key with no name", 186, 999, 0, 8001},
        {"a control character", 186, 7, 0, 8001},
        {"below -1", 186, -2, 0, 8001},
        {"no key", 186, -1, 0, 0},
        {"Shift-F3", 186, 286, 0, 0},
        {"a macro key of slot 3", 186, 3265, 0, 0},
        // One key for two functions: Run Analysis (FKEY(68), bytes 184-185)
        // on QUIT's F7, or QUIT on Run Analysis's F6.
        {"Run Analysis on F7 too", 184, 265, 0, 8001},
        {"QUIT on F6 too", 186, 264, 0, 8001},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> b = good;
        if (c.value != -99) {
            b[c.at] = static_cast<std::uint8_t>(c.value & 0xFF);
            b[c.at + 1] = static_cast<std::uint8_t>((c.value >> 8) & 0xFF);
        }
        if (c.size != 0) b.resize(c.size);
        SxConfigImage img;
        EXPECT_EQ(sx_parse_config(b, img, slot), c.status) << c.what;
    }
}

TEST_F(SxConfig, DamagedFileIsRenamedAsideAndStandardSettingsUsed) {
    ASSERT_TRUE(sx_open_work());
    ASSERT_EQ(sx_write_work(1 * 82, macro_record(-1, {'q', 0})), 0);
    sxscreen().Macros[0] = 1;
    sxscreen().fkey(10) = 482;
    std::vector<std::uint8_t> bad;
    int slot = 0;
    ASSERT_EQ(sx_build_config(bad, slot), 0);
    bad[478] = 5;  // the macro's link points past the record count
    sx_close_work();
    std::filesystem::remove(work());
    {
        std::ofstream f(config(), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    }
    restart();
    edit("<Enter>x<F7>n");
    const kit::CellBuffer& report = backend->waits.front();
    std::string all;
    for (int r = 0; r < 25; ++r) all += row_text(report, r) + "\n";
    EXPECT_NE(all.find(" -- File corrupt or possible program bug."), std::string::npos) << all;
    EXPECT_NE(all.find(" *** File renamed to " + config() + ".BAD ***"), std::string::npos) << all;
    EXPECT_NE(all.find("Program will continue using standard settings."), std::string::npos) << all;
    EXPECT_EQ(read_text_file(config() + ".BAD"), std::string(bad.begin(), bad.end()));
    // The standard key map was used, and QUIT wrote a new file without asking.
    const std::string fresh = read_text_file(config());
    ASSERT_GE(fresh.size(), 478u);
    EXPECT_EQ(i16(fresh, 50 + 2 * 9), 481);  // FKEY(10): PgDn
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"x"}));
}

// A person's text under the settings' name is no settings at all: said
// so, and left as it is (not renamed, its mode kept), the standard
// settings used.
TEST_F(SxConfig, APersonsTextUnderTheNameIsLeftAsItIs) {
    const std::string diary = "Dear diary,\ntoday I wrote my notes here.\n";
    {
        std::ofstream f(config(), std::ios::binary);
        f << diary;
    }
    std::filesystem::permissions(config(), std::filesystem::perms(0644));
    restart();
    edit("<Enter>x<F7>n<Enter><Enter>");
    const kit::CellBuffer& report = backend->waits.front();
    std::string all;
    for (int r = 0; r < 25; ++r) all += row_text(report, r) + "\n";
    EXPECT_NE(all.find(" -- Not the editor's settings."), std::string::npos) << all;
    EXPECT_NE(all.find(" *** File left as it is: " + config() + " is a person's file"), std::string::npos) << all;
    EXPECT_EQ(all.find("renamed"), std::string::npos) << all;
    EXPECT_EQ(read_text_file(config()), diary);
    EXPECT_FALSE(std::filesystem::exists(config() + ".BAD"));
    EXPECT_EQ(std::filesystem::status(config()).permissions(), std::filesystem::perms(0644));
}

TEST_F(SxConfig, MacroKeyPlaysThroughTheWorkFile) {
    // A configuration whose macro 1 (on Alt-1) types "hi", a TAB and "!".
    ASSERT_TRUE(sx_open_work());
    ASSERT_EQ(sx_write_work(1 * 82, macro_record(-1, {'h', 'i', 200 + 21, '!', 0})), 0);
    sxscreen().Macros[0] = 1;
    sxscreen().fkey(71) = 920;
    sxscreen().fkey(24) = 259;  // the state dump moved to F1: not taken over
    sxscreen().WXattr[kText] = 0x70;
    sxscreen().Qmacmod = false;
    std::int16_t status = -1;
    SXCONFIG(1, status);
    ASSERT_EQ(status, 0);
    sx_close_work();
    std::filesystem::remove(work());
    restart();
    put_text(pcstuff().COLORS, " 23Text  48Mark  48Menu  63Brit  12Flip  63Titl  12Err  ");
    edit("<Alt-1>a<F7>n");
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"hi     !a"}));
    EXPECT_EQ(sxscreen().fkey(24), 313);         // Alt-F10, whatever the file says
    EXPECT_EQ(last_screen().at(1, 0).attr, 23);  // the colours come from COLORS
    EXPECT_EQ(sxscreen().fkey(28), 259);
}

TEST_F(SxConfig, UnwritableFileAtQuitIsReportedAndTheTextKept) {
    ASSERT_TRUE(put_text(pcstuff().EDITINI, dir + "no/such/ZOLMEDIT.CFG"));
    start("x<F7>n<Enter>");
    index.assign(4000, 0);
    std::int32_t quit = 0;
    std::string code = "  ";
    std::int16_t group = 0;
    SX(index, quit, code, group, 7);
    EXPECT_EQ(quit, -1);
    std::string all;
    for (int r = 0; r < 25; ++r) all += row_text(backend->waits.back(), r) + "\n";
    EXPECT_NE(all.find("ZOLM Editor Configuration file Error"), std::string::npos) << all;
    EXPECT_NE(all.find(" -- Cannot write file: "), std::string::npos) << all;
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"x"}));
}

// The editor's folder on a full disk, a message about the text on the
// screen: QUIT says why the settings could not be written in lines of
// their own, with the code of the write that failed, and the work file
// of this call, which holds no text to take over, goes without being
// kept aside.
TEST_F(SxConfig, AFullDiskAtQuitSaysWhyInWholeLinesAndKeepsNoWorkFileAside) {
    // The text saved elsewhere first: the editor leaves only then.
    const testkit::TempDir elsewhere("sxq", "/tmp");
    const int rc = zolm::disktest::on_full_disk(dir, 0, [&] {
        start("words<F2>a" + elsewhere.path() + "/saved.txt<Enter><F7><Enter><Enter>");
        index.assign(4000, 0);
        std::int32_t quit = 0;
        std::string code = "  ";
        std::int16_t group = 0;
        int failed = 0;
        try {
            SX(index, quit, code, group, 7);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            failed |= 8;
        }
        bool said = false;
        std::string screens;
        for (const kit::CellBuffer& w : backend->waits) {
            for (int r = 0; r < 25; ++r) screens += row_text(w, r) + "\n";
            for (int r = 0; r + 1 < 25; ++r)
                if (row_text(w, r).starts_with("ZOLM Editor Configuration file Error"))
                    said = said || (sx_trim(row_text(w, r)) ==
                                        "ZOLM Editor Configuration file Error (" + std::to_string(ENOSPC) + ")" &&
                                    sx_trim(row_text(w, r + 1)) == "File: " + config());
            failed |= screens.find("renamed") != std::string::npos ? 2 : 0;
        }
        if (!said) failed |= 1;
        if (std::filesystem::exists(work()) || std::filesystem::exists(work() + ".BAD")) failed |= 4;
        if (failed != 0) std::fprintf(stderr, "%s", screens.c_str());
        return failed;
    });
    if (rc == 77) GTEST_SKIP() << "no mount namespace for a full disk";
    EXPECT_EQ(rc, 0) << "1: the settings' failure not said whole with its code, 2: a work file said renamed, 4: "
                        "the work file left or kept aside, 8: the editor did not end";
    EXPECT_EQ(read_text_file(elsewhere.path() + "/saved.txt"), "words\n");
}

TEST_F(SxConfig, CancelAtTheSaveQuestionStaysInTheEditor) {
    // A configuration name that cannot be read or written (a directory):
    // standard settings, and QUIT asks because the name exists.
    std::filesystem::create_directories(config());
    edit("<Enter>x<F7>n<Esc>y<F7>n<Enter><Enter>");
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"xy"}));
    std::string all;
    for (int r = 0; r < 25; ++r) all += row_text(backend->waits.at(4), r) + "\n";
    EXPECT_NE(all.find("Save new Macros, Keys, and Configuration?"), std::string::npos) << all;
}

}  // namespace
}  // namespace sx_test
