#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/gkit/driver.h"
#include "plot/graphics/gglist.h"

namespace zolm {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string section(const std::string& title) { return "--- " + title + "\nheading\n-----\n"; }

TEST(DriverList, MakersAndModels) {
    const std::string text = "\xEF\xBB\xBF" + section("Screen") + "ACME\r\n   (VGA     000) VGA card\n" +
                             "   (EGA     001) EGA card, adapted\n" + "BETA\n   (HERC    000) Hercules\n" +
                             section("Plotter") + "GAMMA\n   (HP7475  000) Pen plotter\n" + section("Printer") +
                             section("Dummy");
    const auto records = gg_list_records(text);
    ASSERT_EQ(records[3].size(), 80u);
    DriverMakers makers;
    ASSERT_EQ(gg_read_makers(records, makers), 0);
    ASSERT_EQ(makers.names.size(), 3u);
    EXPECT_EQ(makers.names[1], "BETA" + std::string(32, ' '));
    EXPECT_EQ(makers.section_start, (std::array<int, 4>{1, 3, 4, 4}));
    std::vector<DriverModel> models;
    ASSERT_EQ(gg_read_models(records, 1, models), 0);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[1].code8, "EGA     ");
    EXPECT_EQ(models[1].code3, "001");
    EXPECT_EQ(models[1].name, "EGA card, adapted" + std::string(54 - 17, ' '));
    ASSERT_EQ(gg_read_models(records, 3, models), 0);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].code8, "HP7475  ");
}

TEST(DriverList, DamagedListsGiveTheirLetters) {
    std::string fiftyOne;
    for (int i = 0; i < 51; ++i) fiftyOne += "M" + std::to_string(i) + "\n";
    std::string hundredOne;
    for (int i = 0; i < 101; ++i) hundredOne += "   (DRV     000) model\n";
    const std::string four = section("a") + section("b") + section("c") + section("d");
    struct Case {
        std::string text;
        char makers, models;
    };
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
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(library.data()), library.size());
    for (int m = 1; m <= static_cast<int>(makers.names.size()); ++m) {
        std::vector<DriverModel> models;
        ASSERT_EQ(gg_read_models(records, m, models), 0);
        for (const DriverModel& model : models) {
            std::vector<std::uint8_t> image;
            ASSERT_EQ(gg_extract_driver(bytes, model.code8, image), 0) << model.code8;
            // A record is a driver the kit loads as it stands.
            gkit::DriverImage driver;
            EXPECT_GE(driver.Load(image), 0) << model.code8;
        }
    }
}

// A record is its header, as long as its length word says, and its pen
// table; the next record starts after both.
TEST(DriverList, LibraryLengthsAreChecked) {
    std::vector<std::uint8_t> lib(2 * (120 + gkit::kPenTableSize), 0);
    const std::string first = "ABCDEFGH", second = "SECOND  ";
    std::copy(first.begin(), first.end(), lib.begin());
    std::copy(second.begin(), second.end(), lib.begin() + 120 + gkit::kPenTableSize);
    lib[8] = lib[120 + gkit::kPenTableSize + 8] = 120;
    lib[120 + 5] = 7;  // the first record's pen table
    std::vector<std::uint8_t> image;
    EXPECT_EQ(gg_extract_driver(lib, "ABCDEFGH", image), 0);
    EXPECT_EQ(image.size(), 120u + gkit::kPenTableSize);
    EXPECT_EQ(image[120 + 5], 7);
    EXPECT_EQ(gg_extract_driver(lib, "SECOND", image), 0);
    EXPECT_EQ(image.size(), 120u + gkit::kPenTableSize);
    EXPECT_EQ(gg_extract_driver(lib, "OTHER", image), 'A');
    lib[8] = 0;  // a header of 0 bytes still steps over the pen table
    EXPECT_EQ(gg_extract_driver(lib, "OTHER", image), 'A');
    lib[8] = 121;  // the second record then reaches beyond the library
    EXPECT_EQ(gg_extract_driver(lib, "SECOND", image), 'A');
    lib[8] = 20;  // shorter than a driver header
    EXPECT_EQ(gg_extract_driver(lib, "ABCDEFGH", image), 'M');
}

}  // namespace
}  // namespace zolm
