// The save-file source: hand-built files for each rule of the reader, and
// save files written by the package's writer read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart_support.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/files/savefile_codec.h"
#include "flib/casedata/tests/sf_support.h"
#include "platform/kit/files/bytesource.h"
#include "plot/program/sources/ptsave.h"
#include "plot/program/sources/ptsource.h"

namespace {

using namespace zolm;
using chart_test::ChartTest;
using sftest::Bytes;
using sftest::Data;
using sftest::framed;

struct SaveBuilder {
    Bytes b;
    SaveBuilder& rec(const Data& d) {
        sftest::append(b, framed(d.b, false));
        return *this;
    }
    // The leading -1 record and a data-set header.
    SaveBuilder& header(std::int32_t kind, std::int32_t nv, const std::string& content = "DATA") {
        rec(Data().i(-1));
        return rec(Data().i(kind).i(nv).t("CODE", 8).t(content, 8).t("LABEL", 40).i(0).i(0));
    }
    // The name record of nv variables A1, A2, ...
    SaveBuilder& names(std::int32_t layout, std::int32_t nv) {
        Data d;
        d.i(layout);
        for (std::int32_t k = 1; k <= nv; ++k) d.i(k);
        for (std::int32_t k = 1; k <= nv; ++k) d.t("A" + std::to_string(k), 8);
        return rec(d);
    }
    SaveBuilder& data(float selection, const std::vector<float>& v) {
        Data d;
        d.i(0).f(selection);
        for (float x : v) d.f(x);
        return rec(d);
    }
    SaveBuilder& end() {
        rec(Data().i(-1));
        return rec(Data().i(-2));
    }
};

kit::Status read(const Bytes& b) {
    kit::MemorySource m(b);
    return read_save_source(m, "in.sav");
}

using SaveSourceTest = ChartTest;

TEST_F(SaveSourceTest, RefusedFilesLeaveTheScratchFilesAlone) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    const std::vector<Case> table{
        {"end-of-file record first", SaveBuilder().rec(Data().i(-2)).b, ""},
        {"empty file", {}, ""},
        {"not framed", Bytes{'h', 'e', 'l', 'l', 'o'}, "in.sav is not a ZOLM SAVE file"},
        {"content", SaveBuilder().header(1, 2, "TABLE").names(1, 2).data(1, {1, 2}).end().b, "CONTENT != DATA"},
        {"kind", SaveBuilder().header(7, 2).names(1, 2).b, "ERROR READING ZOLM SAVE FILE"},
        {"no variables", SaveBuilder().header(1, 0).b, "ERROR READING ZOLM SAVE FILE"},
        {"too many variables", SaveBuilder().header(1, 20000).b, "ERROR READING ZOLM SAVE FILE"},
        {"layout word", SaveBuilder().header(1, 2).names(9, 2).data(1, {1, 2}).end().b, "Bad ZOLM file header"},
        {"name record short", SaveBuilder().header(1, 3).names(1, 2).b, "Bad ZOLM file header"},
        {"description cut short", SaveBuilder().header(3, 2).names(3, 2).rec(Data().i(5).i(1).i(0).i(8)).b,
         "Bad ZOLM file header"},
        {"description of another kind",
         SaveBuilder().header(3, 2).names(3, 2).rec(Data().i(7).i(1).i(0).i(8)).data(1, {1, 2}).end().b,
         "No usable case in the data file"},
        {"no case selected", SaveBuilder().header(1, 2).names(1, 2).data(0, {1, 2}).data(-1, {3, 4}).end().b,
         "No usable case in the data file"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        const kit::Status r = read(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(is_blank(ptchar().Varfile));
        EXPECT_EQ(ptvars().Ncase, 0);
    }
}

TEST_F(SaveSourceTest, OnlyCasesWithASelectionAboveZero) {
    const Bytes b = SaveBuilder()
                        .header(1, 2)
                        .names(1, 2)
                        .data(1, {1, 2})
                        .data(0, {3, 4})
                        .data(2.5f, {5, 6})
                        .data(-1, {7, 8})
                        .end()
                        .b;
    const kit::Status r = read(b);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(ptvars().Nvar, 2);
    EXPECT_EQ(ptvars().Ncase, 2);
    EXPECT_EQ(cases(), (std::vector<std::vector<float>>{{1, 2}, {5, 6}}));
}

TEST_F(SaveSourceTest, TwelveVariablesAndOnlyTheFirstDataSet) {
    std::vector<float> v(12);
    for (int k = 0; k < 12; ++k) v[k] = static_cast<float>(k);
    SaveBuilder s;
    s.header(1, 12).names(1, 12).data(1, v);
    // A second data set after the -1 record is not read.
    s.rec(Data().i(-1)).rec(Data().i(1).i(12).t("CODE", 8).t("DATA", 8).t("", 40).i(0).i(0));
    s.names(1, 12).data(1, v).end();
    ASSERT_TRUE(read(s.b).ok);
    const auto n = names();
    ASSERT_EQ(n.size(), 12u);
    EXPECT_EQ(n[0], "A1      ");
    EXPECT_EQ(n[11], "A12     ");
    EXPECT_EQ(ptvars().Ncase, 1);
    EXPECT_EQ(data_bytes(), 48u);
}

TEST_F(SaveSourceTest, FormatDescriptionSkippedAndDamagedDataEndTheCases) {
    SaveBuilder s;
    s.header(3, 2).names(3, 2);
    s.rec(Data().i(5).i(1).i(0).i(8)).rec(Data().i(5).i(99).i(99)).rec(Data().i(0).i(0).i(0).i(0));
    s.data(1, {1, 2}).data(1, {3, 4});
    s.rec(Data().i(0).f(1).f(5));  // a case record one value short
    s.data(1, {7, 8}).end();
    const kit::Status r = read(s.b);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(cases(), (std::vector<std::vector<float>>{{1, 2}, {3, 4}}));
}

TEST_F(SaveSourceTest, ANewSourceReplacesTheOldScratchFiles) {
    ASSERT_TRUE(read(SaveBuilder().header(1, 2).names(1, 2).data(1, {1, 2}).end().b).ok);
    const std::string old_var = trimmed(ptchar().Varfile), old_data = trimmed(ptchar().Datafile);
    EXPECT_NE(old_var.find("VAR&&&"), std::string::npos);
    EXPECT_EQ(old_var.rfind(dir.path(), 0), 0u);
    ASSERT_TRUE(read(SaveBuilder().header(1, 1).names(1, 1).data(1, {9}).end().b).ok);
    EXPECT_FALSE(std::filesystem::exists(old_var));
    EXPECT_FALSE(std::filesystem::exists(old_data));
    EXPECT_EQ(cases(), (std::vector<std::vector<float>>{{9}}));
    // A refused file keeps the files of the last source.
    EXPECT_FALSE(read(SaveBuilder().header(1, 1, "TABLE").b).ok);
    EXPECT_EQ(cases(), (std::vector<std::vector<float>>{{9}}));
}

// A data set with grouping tables and print formats, written as the
// package writes save files.
TEST_F(SaveSourceTest, SaveFileWrittenByThePackage) {
    cases::DataSet d;
    d.kind = 4;
    d.values = 3;
    d.code = {'C', 'X', ' ', ' ', ' ', ' ', ' ', ' '};
    d.content = {'D', 'A', 'T', 'A', ' ', ' ', ' ', ' '};
    d.label.fill(' ');
    d.numbers = {1, 2, 3};
    d.names = {{'A', 'G', 'E', ' ', ' ', ' ', ' ', ' '},
               {'S', 'E', 'X', ' ', ' ', ' ', ' ', ' '},
               {'I', 'N', 'C', 'O', 'M', 'E', ' ', ' '}};
    d.formats = {82, 40, 102};
    d.grouped = true;
    d.groups.code_at = {0, 1, 0};
    d.groups.name_at = {0, 1, 0};
    d.groups.codes = {1, 2};
    d.groups.names = {{'M', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, {'F', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
    const float miss = std::ldexp(1.0f, 108);
    const std::vector<std::vector<float>> want{{31, 1, 1200.5f}, {45, 2, miss}, {52, 1, 980}};

    kit::MemorySource m;
    cases::ByteChannel c(m, true);
    cases::SaveFileWriter w;
    std::vector<std::uint8_t> buf;
    ASSERT_EQ(w.start(c), 0);
    c.read_record(buf);
    ASSERT_TRUE(cases::find_append_point(c, buf, d.code, d.content, d.label).found);
    ASSERT_EQ(w.description(c, d), 0);
    for (const auto& x : want) ASSERT_EQ(w.case_record(c, 1.0f, x), 0);
    ASSERT_EQ(w.end(c, d.values + 1), 0);

    const kit::Status r = read(m.bytes());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(names(), (std::vector<std::string>{"AGE     ", "SEX     ", "INCOME  "}));
    // The missing value arrives as the charts' own.
    auto charted = want;
    charted[1][2] = kChartMissing;
    EXPECT_EQ(cases(), charted);
}

}  // namespace

namespace {

using namespace zolm;

// A save file cut short is refused whole, the file and the case named (the
// case it ends inside, as the host names it), and
// the charts keep what they had; the codes for a value below its minimum
// and above its maximum are missing to the charts like the code M itself.
TEST_F(SaveSourceTest, CutFilesAreRefusedAndEveryCodeIsMissing) {
    const float m = std::ldexp(1.0f, 108);
    SaveBuilder s;
    s.header(1, 2).names(1, 2).data(1, {1, -2 * m}).data(1, {2 * m, m}).data(1, {-1.5e33f, 4});
    const Bytes whole = SaveBuilder(s).end().b;
    ASSERT_TRUE(read(whole).ok);
    EXPECT_EQ(cases(), (std::vector<std::vector<float>>{
                           {1, kChartMissing}, {kChartMissing, kChartMissing}, {kChartMissing, 4}}));
    // A data record is 2 + 16 + 1 bytes; the end records 6 + 6.
    const struct {
        std::size_t keep;
        const char* message;
    } cuts[] = {
        {whole.size() - 12, "in.sav ends after case 3, before the end of its data set: the file is incomplete"},
        {whole.size() - 12 - 5, "in.sav ends inside case 3: the file is incomplete"},
        {40, "in.sav ends inside its description: the file is incomplete"},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.keep);
        const kit::Status r = read(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep)));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(ptvars().Ncase, 3);  // the charts' data stay those of the whole file
    }
}

// The first 10,000 cases kept are charted. The reading stops at the next
// kept case: what lies beyond it is not read (here a cut record, which a
// reading to the end would refuse), and the note says there are more.
// Cases passed over after the 10,000th are no more cases to chart: no note.
TEST_F(SaveSourceTest, TheReadingStopsAtTheFirstCaseBeyondThoseCharted) {
    SaveBuilder s;
    s.header(1, 2).names(1, 2);
    for (int i = 1; i <= kFirstChartedCases; ++i) s.data(1, {static_cast<float>(i), 0});
    const SaveBuilder all_charted = s;
    s.data(0, {-1, -1}).data(1, {-2, -2});
    Bytes beyond = s.b;
    beyond.insert(beyond.end(), {7, 0, 0});  // a record cut inside its length
    const struct {
        const char* what;
        Bytes bytes;
        std::string message;
    } table[] = {
        {"more cases, then a cut", beyond, "in.sav: the first 10,000 of more than 10,000 cases are charted"},
        {"cases passed over", SaveBuilder(all_charted).data(0, {-1, -1}).data(-3, {-1, -1}).end().b, ""},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.what);
        const kit::Status r = read(t.bytes);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.message, t.message);
        EXPECT_EQ(ptvars().Ncase, kFirstChartedCases);
        std::vector<float> v;
        ASSERT_TRUE(read_chart_case(kFirstChartedCases, v));
        EXPECT_EQ(v[0], static_cast<float>(kFirstChartedCases));
    }
}

// A large save file is read in blocks, not record by record: a few reads
// of the file for the 10,000 cases charted, with the same cases and values.
TEST_F(SaveSourceTest, ALargeFileIsReadInBlocks) {
    struct Counted : kit::MemorySource {
        using MemorySource::MemorySource;
        std::size_t read(void* buf, std::size_t n) override {
            ++reads;
            return MemorySource::read(buf, n);
        }
        int reads = 0;
    };
    SaveBuilder s;
    s.header(1, 2).names(1, 2);
    for (int i = 1; i <= kFirstChartedCases + 5; ++i) s.data(1, {static_cast<float>(i), 0.5f * static_cast<float>(i)});
    s.end();
    Counted m(s.b);
    const kit::Status r = read_save_source(m, "in.sav");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(ptvars().Ncase, kFirstChartedCases);
    EXPECT_LE(m.reads, static_cast<int>(s.b.size() >> 16) + 4) << s.b.size() << " bytes";
    std::vector<float> v;
    for (const int k : {1, 4321, kFirstChartedCases}) {
        ASSERT_TRUE(read_chart_case(k, v));
        EXPECT_EQ(v, (std::vector<float>{static_cast<float>(k), 0.5f * static_cast<float>(k)}));
    }
}

}  // namespace
