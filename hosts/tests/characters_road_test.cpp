// Characters through a run: instructions and raw data written in UTF-8 (or
// in the PC set, as older files are) are read as characters of the PC set,
// so a four-character text field holds four letters; the listing, the
// console and its tee are written in UTF-8, whatever file the text came
// from; a portable file keeps its PC-set bytes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "hosts/tests/host_run.h"

namespace {

using namespace host_test;

// "José" in UTF-8 and in the PC set; "Café" in UTF-8.
constexpr std::string_view kJoseUtf8 = "Jos\xC3\xA9";
constexpr std::string_view kJosePc = "Jos\x82";
constexpr std::string_view kCafeUtf8 = "Caf\xC3\xA9";

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// One problem reads NAME (A4) and AGE from `file`, the way `format`
// says, and lists its cases labelled by NAME; `more` are paragraphs
// before its END.
std::string names_problem(const std::string& format, const std::string& more = "",
                          const std::string& file = "names.dat") {
    return "/PROBLEM TITLE IS '" + std::string(kCafeUtf8) + "'.\n/INPUT VARIABLES = 2. FORMAT IS " + format +
           ". FILE IS '" + file + "'.\n/VARIABLE NAMES ARE NAME, AGE. LABEL IS NAME.\n/PRINT CASES = 2.\n" + more +
           "/END\n";
}

TEST(CharactersRoad, UtfEightAndPcSetDataAreReadAsLettersAndListedInUtfEight) {
    struct Case {
        const char* what;
        std::string format;
        std::string_view jose;  // as the data file holds it
        const char* age;        // the age as the case listing shows it
    };
    const Case cases[] = {
        {"formatted, UTF-8", "'(A4,F4.0)'", kJoseUtf8, "    31\n"},
        {"formatted, PC set", "'(A4,F4.0)'", kJosePc, "    31\n"},
        {"free, UTF-8", "FREE", kJoseUtf8, "     31.00    \n"},
        {"free, PC set", "FREE", kJosePc, "     31.00    \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataStepRun h;
        // In the formatted file AGE starts right after the four letters.
        const bool free = c.format == "FREE";
        h.write("names.dat", std::string(c.jose) + (free ? " 31\nAnna 40\n" : "  31\nAnna  40\n"));
        h.write("run.inp", names_problem(c.format) + "/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        const std::string out = h.read("run.out");
        // Four letters in the A4 field: the age is read whole, and the label
        // column holds the name and no stray byte.
        EXPECT_TRUE(has(out, "\n    1 " + std::string(kJoseUtf8) + c.age)) << out;
        EXPECT_TRUE(has(out, "\n    2 Anna ")) << out;
        EXPECT_FALSE(has(out, kJosePc)) << "a PC-set byte in the listing";
        // The title is read as four characters and fills its heading field
        // as four.
        EXPECT_TRUE(has(out, "PROBLEM TITLE IS\n" + std::string(kCafeUtf8) + "\n")) << out;
        EXPECT_TRUE(has(out, "Page   2  XD " + std::string(kCafeUtf8) + "       \n")) << out;
        // The console shows what the listing holds.
        EXPECT_TRUE(has(h.console, "XD " + std::string(kCafeUtf8))) << h.console;
    }
}

// A portable file as data entry writes it keeps the PC set: its "Jos\x82"
// reaches the listing as "José"; a portable file the run writes holds the
// PC-set bytes of the UTF-8 data it read. Files named with letters outside
// ASCII in the instructions are found, made and listed by their names.
TEST(CharactersRoad, PortableFilesKeepThePcSetAndTheListingShowsTheLetters) {
    DataStepRun h;
    std::string port = slurp(fs::path(ZOLM_SOURCE_DIR) / "dataentry/tests/data/survey.por");
    const auto at = port.find("      Pari      ");
    ASSERT_NE(at, std::string::npos);
    port.replace(at + 6, 4, kJosePc);
    h.write("survey.por", port);
    const std::string data =
                          "donn\xC3\xA9"
                          "es.dat",
                      saved = "sorti\xC3\xA9.por";
    h.write(data, std::string(kJoseUtf8) + "  31\nAnna  40\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'PORT'.\n/INPUT FILE IS 'survey.por'. PORT.\n/VARIABLE LABEL IS TOWNA.\n"
            "/PRINT CASES = 1.\n/END\n" +
                names_problem("'(A4,F4.0)'", "/SAVE FILE IS '" + saved + "'. NEW. CODE IS NAMES. PORT.\n", data) +
                "/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string out = h.read("run.out");
    EXPECT_TRUE(has(out, "\n    1 " + std::string(kJoseUtf8) + "   172.5 s  ")) << out;
    EXPECT_FALSE(has(out, kJosePc)) << "a PC-set byte in the listing";
    const std::string listed = h.normal(out);
    EXPECT_TRUE(has(listed, "INPUT FILE. . . <DIR>/" + data + "\n")) << listed;
    EXPECT_TRUE(has(listed, "FILE NAME IS     <DIR>/" + saved + "\n")) << listed;
    const std::string written = h.read(saved);
    EXPECT_TRUE(has(written, kJosePc)) << written;
    EXPECT_FALSE(has(written, kJoseUtf8)) << written;
}

}  // namespace
