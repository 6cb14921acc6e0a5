// Conversion between two formats of the filter library: the cells come
// across, a target the library could not write is a failure, and an
// interrupted copy leaves the old target.
#include "convert/trax/trax_dfconvert.h"

#include <gtest/gtest.h>

#include <tuple>

#include "convert/filters/dfile.h"
#include "trax_test_support.h"

namespace {

using namespace zolm;
using namespace zolm::convert;
using trax_test::InTempDir;
namespace fs = std::filesystem;

class DFileConvert : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(filters::DFileStartup(0, 0), 1); }
    void TearDown() override { filters::DFileShutdown(); }
    InTempDir t;
};

// The cells of a file as "row,col=text" lines.
std::string cells_of(const std::string& file, const char* code) {
    filters::DFileHandle* h = nullptr;
    if (filters::DFileOpenRead(&h, file.c_str(), code, 0) != 1) return "cannot open";
    std::uint32_t rows = 0, cols = 0;
    int used = 0;
    filters::DFileGetDimensions(h, &rows, &cols, &used);
    std::string out;
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < cols; ++c) {
            char text[64] = {};
            filters::DFileSetCursor(h, r, c, 0);
            filters::DFileCellGetAsText(h, text, sizeof text);
            out += std::to_string(r) + "," + std::to_string(c) + "=" + text + "\n";
        }
    filters::DFileClose(h);
    return out;
}

TEST_F(DFileConvert, CellsComeAcross) {
    t.write("in.csv", "AVERAGEHEIGHT1,AVERAGEHEIGHT2,Name\r\n1.5,2,Ann\r\n-3,4.25,Bo\r\n");
    std::string message, shown;
    ConvertProgress p;
    p.show = [&](const std::string& s) { shown += s + ";"; };
    ASSERT_EQ(ConvertDFile("IN.CSV", "ISV", "out.txt", "TAB", message, p), 1) << message;
    EXPECT_EQ(cells_of("out.txt", "TAB"), cells_of("in.csv", "ISV"));
    EXPECT_EQ(message, "");
    EXPECT_EQ(shown.substr(0, 23), "SIZE: Row=3, Col=3   ;P");
    EXPECT_NE(shown.find("Processing (2,2);"), std::string::npos);

    // And to a database file, whose reader gives the same cells back.
    ASSERT_EQ(ConvertDFile("in.csv", "ISV", "out.dbf", "DBF3", message), 1) << message;
    EXPECT_NE(cells_of("out.dbf", "DBF3").find("1,2=Ann"), std::string::npos) << cells_of("out.dbf", "DBF3");
}

TEST_F(DFileConvert, FailuresAndRefusals) {
    t.write("in.csv", "A,B\r\n1,2\r\n");
    t.write("old.txt", "old contents");
    fs::create_directory(t.dir() / "sub");
    const struct {
        const char* source;
        const char* scode;
        const char* target;
        const char* tcode;
        int result;
        std::string message;
    } cases[] = {
        {"in.csv", "ISV", "out.por", "ZOLM", -1, "WRONG FORMAT! The File format should be \"ZOLM\""},
        {"in.csv", "WQ1", "out.txt", "TAB", -1, "WRONG FORMAT! The File format should be \"WQ1\""},
        {"none.csv", "ISV", "out.txt", "TAB", -1, "Error in opening the file \"none.csv\". File may not exist."},
        {"in.csv", "ISV", "nodir/out.txt", "TAB", -9, "< Invalid output file name or path. Please check! >"},
        {"in.csv", "ISV", "sub", "TAB", -9, "< Invalid output file name or path. Please check! >"},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(ConvertDFile(c.source, c.scode, c.target, c.tcode, message), c.result) << c.message;
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    }
    EXPECT_FALSE(fs::exists(t.dir() / "out.txt"));

    // A worksheet or a database the file ends inside a record of: refused
    // whole, no target written.
    const std::string data = std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/";
    const std::string sheet = trax_test::slurp(data + "lotus/xlsx.wk1");
    const std::string table = trax_test::slurp(data + "dbase/vin_dbase_03.dbf");
    t.write("cut.wk1", sheet.substr(0, sheet.size() - 3));
    t.write("cut.dbf", table.substr(0, table.size() - 10));
    for (const auto& [source, code, where] : {std::tuple{"cut.wk1", "WK1", "the record that begins at byte "},
                                              std::tuple{"cut.dbf", "DBF3PLUS", "record "}}) {
        std::string message;
        EXPECT_EQ(ConvertDFile(source, code, "out.txt", "TAB", message), -1) << source;
        EXPECT_EQ(message.rfind(std::string("Error: Import file is cut short (the file ends inside ") + where, 0), 0u)
            << message;
        EXPECT_TRUE(message.ends_with("): it is incomplete, and none of it is converted.")) << message;
        EXPECT_FALSE(fs::exists(t.dir() / "out.txt")) << source;
    }

    // More columns than a sheet holds: the library leaves the rest out, and
    // the caller is told.
    std::string wide;
    for (int c = 0; c < 257; ++c) wide += std::to_string(c) + (c < 256 ? "," : "\r\n");
    t.write("wide.csv", wide);
    std::string notes;
    EXPECT_EQ(ConvertDFile("wide.csv", "ISV", "wide.txt", "TAB", notes), 1);
    EXPECT_NE(notes.find("the sheet holds at most 256 columns"), std::string::npos) << notes;

    // Esc during the copy: the old target stays.
    std::string message;
    ConvertProgress esc;
    esc.escape = [] { return true; };
    EXPECT_EQ(ConvertDFile("in.csv", "ISV", "old.txt", "TAB", message, esc), -1);
    EXPECT_EQ(message, "            ***** Abort: Conversion process not completed! *****");
    EXPECT_EQ(t.read("old.txt"), "old contents");

    // The target's directory goes away while the cells are copied: the
    // library cannot put the file in place, and that is no success.
    ConvertProgress gone;
    gone.show = [&](const std::string&) { fs::remove_all(t.dir() / "sub"); };
    EXPECT_EQ(ConvertDFile("in.csv", "ISV", "sub/out.txt", "TAB", message, gone), -9);
    EXPECT_EQ(message.substr(0, 35), "Error: \"sub/out.txt\" cannot be writ");
}

}  // namespace
