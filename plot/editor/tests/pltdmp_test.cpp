#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "platform/units/iostat.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pltdmp.h"
#include "testkit/files.h"

namespace px_test {
namespace {

TEST(PltdmpRecords, EachKindIsListedWithItsContents) {
    const auto split = split_plot_records(file_bytes(kGolden));
    ASSERT_GT(split.records.size(), 10u);
    auto first = [&](std::size_t i) {
        return pltdmp_record_lines(static_cast<std::int32_t>(i + 1), split.records[i].data, false);
    };
    EXPECT_EQ(first(0)[0].substr(0, 20), "    1    1    1    1");
    EXPECT_NE(first(0)[0].find(" V2.0"), std::string::npos);
    EXPECT_EQ(first(1).size(), 3u);  // the X label in two lines of 32
    EXPECT_EQ(first(4)[1].substr(0, 5), " AXIS");
    EXPECT_EQ(first(4).size(), 1u + 6u);  // 30 axis values five to a line
    EXPECT_EQ(first(5), (std::vector<std::string>{"    6    1    1    5", " PXCB"}));
    EXPECT_EQ(first(7).size(), 2u + 13u);  // the tag and 64 slots five to a line
    EXPECT_EQ(split.records.back().data.size(), 32u);
    EXPECT_NE(pltdmp_record_lines(99, split.records.back().data, false)[0].find("$EOF"), std::string::npos);
    // A record too short for its key is named, not read past its end.
    const std::vector<std::uint8_t> cut(7, 0x41);
    EXPECT_EQ(pltdmp_record_lines(3, cut, false), (std::vector<std::string>{"    3 (short record of 7 bytes)"}));
}

class PltdmpTest : public PxTest {
protected:
    void open_unit(int unit, const std::string& path) {
        units::OpenSpec spec;
        spec.file = path;
        spec.status = units::Status::Old;
        spec.form = units::Form::Unformatted;
        ASSERT_EQ(run_units().open(unit, spec), 0);
    }
    std::vector<std::string> dump() {
        std::vector<std::string> out;
        std::istringstream in(console_text());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

TEST_F(PltdmpTest, ListsTheChosenRecordsAndPutsTheUnitsBack) {
    keys(std::string(40, 'x'));
    open_unit(33, kGolden);
    ggluns().LunGG = 33;
    // A kept file without its end record, positioned for appending.
    auto bytes = file_bytes(kGolden);
    const auto split = split_plot_records(bytes);
    bytes.resize(split.records.back().offset);
    dir.put("kept.plt", std::string(bytes.begin(), bytes.end()));
    open_unit(34, dir / "kept.plt");
    ggluns().LUNSAV = 34;
    console("3\n7\n34\n2 3\n");
    pcunits().ndebug() = 1;
    zolm::test::Keep keep;
    keep.plots(1);
    PLTDMP(1, keep.headers[0], 0);
    const auto out = dump();
    EXPECT_EQ(pcunits().ndebug(), 3);
    const auto at = [&](const std::string& s) {
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i].rfind(s, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(at(" Current values:  NPLOT, KERROR =    1    0"), 0);
    EXPECT_GE(at(" TITLE =Plot 1"), 0);
    // Unit 7 is neither plot-file unit: asked again.
    EXPECT_EQ(at(" LUNGG=33, LUNSAV=34.  LUN to use? "), at(" Dump of Plot file on LUN =") - 4);
    EXPECT_GE(at("    2    1"), 0);
    EXPECT_GE(at("    3    1"), 0);
    EXPECT_EQ(at("    4    1"), -1);
    EXPECT_GE(at(" PROGRAM BUG: Missing EOF Record on LUNSAV"), 0);
    // The kept file is positioned on its last record for appending.
    std::vector<std::uint8_t> rec;
    ASSERT_EQ(run_units().read_record(34, rec), 0);
    EXPECT_EQ(rec, split.records[split.records.size() - 2].data);
    ASSERT_EQ(run_units().read_record(33, rec), 0);
    EXPECT_EQ(rec, split.records[0].data);
}

}  // namespace
}  // namespace px_test
