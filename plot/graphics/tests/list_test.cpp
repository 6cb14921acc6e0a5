/*
 * Tests the reading of a driver list and the extraction of drivers from a driver library.
 * gg_list_records splits the list text into records. gg_read_makers then finds the makers of each
 * of its four sections, and gg_read_models reads the models of one maker, chosen by its 1-based
 * number. Each returns 0 or an error letter. gg_extract_driver walks a library of length-prefixed
 * records to the one whose code matches and copies that record out.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/gkit/driver.h"
#include "plot/graphics/gglist.h"

namespace zolm {
namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds a section as the list has it: a title line after "--- ", then the two heading lines that
// follow every title.
std::string section(const std::string& title) { return "--- " + title + "\nheading\n-----\n"; }

TEST(DriverList, MakersAndModels) {
    // The byte-order mark and the carriage return after ACME are accepted. ACME and BETA fall in
    // Screen, GAMMA in Plotter, and Printer and Dummy have no makers.
    const std::string text = "\xEF\xBB\xBF" + section("Screen") + "ACME\r\n   (VGA     000) VGA card\n" +
                             "   (EGA     001) EGA card, adapted\n" + "BETA\n   (HERC    000) Hercules\n" +
                             section("Plotter") + "GAMMA\n   (HP7475  000) Pen plotter\n" + section("Printer") +
                             section("Dummy");
    const auto records = gg_list_records(text);
    // The record of ACME, after the three lines of the first section's title, comes out 80
    // characters long.
    ASSERT_EQ(records[3].size(), 80u);
    DriverMakers makers;
    ASSERT_EQ(gg_read_makers(records, makers), 0);
    ASSERT_EQ(makers.names.size(), 3u);
    // Maker names are 36 characters: "BETA" plus 32 blanks.
    EXPECT_EQ(makers.names[1], "BETA" + std::string(32, ' '));
    // Gives each section's first maker number: Screen 1, Plotter 3, and Printer and Dummy both 4,
    // one past the last maker, as they are empty.
    EXPECT_EQ(makers.section_start, (std::array<int, 4>{1, 3, 4, 4}));
    std::vector<DriverModel> models;
    ASSERT_EQ(gg_read_models(records, 1, models), 0);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[1].code8, "EGA     ");
    EXPECT_EQ(models[1].code3, "001");
    // A model name fills 54 characters, so the 17 of this one leave 37 blanks.
    EXPECT_EQ(models[1].name, "EGA card, adapted" + std::string(54 - 17, ' '));
    ASSERT_EQ(gg_read_models(records, 3, models), 0);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].code8, "HP7475  ");
}

TEST(DriverList, DamagedListsGiveTheirLetters) {
    std::string fiftyOne;
    // Puts 51 makers in one section, one more than the list accepts, so makers give 'C'.
    for (int i = 0; i < 51; ++i) fiftyOne += "M" + std::to_string(i) + "\n";
    std::string hundredOne;
    // Puts 101 models under one maker: the makers still read, but the models give 'D'.
    for (int i = 0; i < 101; ++i) hundredOne += "   (DRV     000) model\n";
    const std::string four = section("a") + section("b") + section("c") + section("d");
    struct Case {
        std::string text;
        char makers, models;
    };
    // Each case pairs a damaged list with the letter expected from gg_read_makers and from
    // gg_read_models for maker 1, where 0 means success. Three sections or none give 'E', five
    // give 'B', and malformed model lines fail both with 'A'.
    const Case cases[] = {
        {section("a") + section("b") + section("c"), 'E', 0},
        {four + section("e"), 'B', 0},
        {section("a") + fiftyOne + section("b") + section("c") + section("d"), 'C', 0},
        {section("a") + "M\n" + hundredOne + section("b") + section("c") + section("d"), 0, 'D'},
        {section("a") + "M\n   (SHORT) model\n" + section("b") + section("c") + section("d"), 'A', 'A'},
        {section("a") + "M\n   ) (VGA     000\n" + section("b") + section("c") + section("d"), 'A', 'A'},
        // Codes become file names: nothing but letters and digits.
        {section("a") + "M\n   (../../x000) model\n" + section("b") + section("c") + section("d"), 'A', 'A'},
        {section("a") + "M\n   (VGA     ./0) model\n" + section("b") + section("c") + section("d"), 'A', 'A'},
        {section("a") + "M\n   (        000) model\n" + section("b") + section("c") + section("d"), 'A', 'A'},
        {"", 'E', 0},
        {"---", 'E', 0},  // a section cut before its headings
    };
    for (const Case& c : cases) {
        const auto records = gg_list_records(c.text);
        DriverMakers makers;
        std::vector<DriverModel> models;
        EXPECT_EQ(gg_read_makers(records, makers), c.makers) << c.text.substr(0, 40);
        EXPECT_EQ(gg_read_models(records, 1, models), c.models) << c.text.substr(0, 40);
    }
}

TEST(DriverList, ShippedListAndLibrary) {
    const auto records = gg_list_records(read_file(std::string(ZOLM_BIN_DIR) + "/DRIVERS.LST"));
    DriverMakers makers;
    ASSERT_EQ(gg_read_makers(records, makers), 0);
    const std::string library = read_file(std::string(ZOLM_BIN_DIR) + "/DRIVERS.DRV");
    // Views the library's bytes without copying, in the form gg_extract_driver takes.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(library.data()), library.size());
    for (int m = 1; m <= static_cast<int>(makers.names.size()); ++m) {
        std::vector<DriverModel> models;
        ASSERT_EQ(gg_read_models(records, m, models), 0);
        for (const DriverModel& model : models) {
            std::vector<std::uint8_t> image;
            ASSERT_EQ(gg_extract_driver(bytes, model.code8, image), 0) << model.code8;
            // A record with a pen table after it is a driver the kit loads.
            image.resize(image.size() + gkit::kPenTableSize, 0);
            gkit::DriverImage driver;
            EXPECT_GE(driver.Load(image), 0) << model.code8;
        }
    }
    // Each record's word at bytes 8-9 is its whole length: read by it, the
    // records follow one another to the library's end, each starting with
    // its driver code.
    std::size_t at = 0;
    int count = 0;
    while (at + 10 <= bytes.size()) {
        EXPECT_EQ(library.substr(at, 5), "ZPLOT") << at;
        // The length word is little-endian: byte 8 is the low byte, byte 9 the high one.
        at += static_cast<std::size_t>(bytes[at + 8] | bytes[at + 9] << 8);
        ++count;
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(count, 3);
}

// A record is as long as its length word says; the next record starts
// right after it.
TEST(DriverList, LibraryLengthsAreChecked) {
    // Builds a 120-byte record followed by a 100-byte one, each starting with its eight-character
    // code.
    std::vector<std::uint8_t> lib(120 + 100, 0);
    const std::string first = "ABCDEFGH", second = "SECOND  ";
    std::copy(first.begin(), first.end(), lib.begin());
    std::copy(second.begin(), second.end(), lib.begin() + 120);
    lib[8] = 120;
    lib[120 + 8] = 100;
    lib[119] = 7;  // the first record's last byte
    std::vector<std::uint8_t> image;
    EXPECT_EQ(gg_extract_driver(lib, "ABCDEFGH", image), 0);
    EXPECT_EQ(image.size(), 120u);
    EXPECT_EQ(image[119], 7);
    // "SECOND" finds the code "SECOND  ", so a shorter code matches its blank-padded form.
    EXPECT_EQ(gg_extract_driver(lib, "SECOND", image), 0);
    EXPECT_EQ(image.size(), 100u);
    EXPECT_EQ(gg_extract_driver(lib, "OTHER", image), 'A');
    lib[8] = 0;  // a record of no length is never stepped over forever
    EXPECT_EQ(gg_extract_driver(lib, "OTHER", image), 'A');
    lib[8] = 121;  // the second record then reaches beyond the library
    EXPECT_EQ(gg_extract_driver(lib, "SECOND", image), 'A');
    lib[8] = 20;  // shorter than a driver header
    // 'M' comes from a record shorter than a driver header. 'A' instead covers a code not found or
    // a walk that cannot go on.
    EXPECT_EQ(gg_extract_driver(lib, "ABCDEFGH", image), 'M');
}

}  // namespace
}  // namespace zolm
