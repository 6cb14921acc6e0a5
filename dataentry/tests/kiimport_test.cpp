// Import of text data: free-format values case after case, the values
// refused into the error file, dates in their styles, and the port file
// written, read and imported back.
#include <gtest/gtest.h>

#include <bit>
#include <sstream>

#include "dataentry/logic/kidate.h"
#include "dataentry/logic/kiimport.h"
#include "dataentry/logic/kireport.h"
#include "dataentry/store/kiport.h"
#include "dataentry/tests/survey.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using testkit::read_text;

// Each row gives a style, the typed text and the stored MMDDYYYY form, or an empty stored form
// where the date is refused; "2/29/00" in style 0 is stored as 02291900, so a two-digit year lands
// in the 1900s.
TEST(Dates, EachStyleReadsItsForms) {
    struct Case {
        int style;
        const char* text;
        const char* stored;  // empty: refused
    };
    const Case cases[] = {
        {0, "12/30/89", "12301989"},  {0, "2/29/88", "02291988"},
        {0, "2/29/89", ""},           {0, "2/29/00", "02291900"},
        {0, "2/29/2000", "02292000"}, {0, "1/2/123", ""},
        {0, "1/2/12345", ""},         {0, "13/45/89", ""},
        {1, "30/12/89", "12301989"},  {1, "30,12,'89", "12301989"},
        {1, "30-12-89", ""},          {2, "12 30 89", "12301989"},
        {3, "Ju 4 1990", "06041990"}, {3, "JAN 5, 1990", "01051990"},
        {3, "Jan 5 90", ""},          {3, "Janu4ry 5 1990", ""},
        {4, "5 Ma 1990", "03051990"}, {0, "12/30", ""},
        {0, "2/29/1900", "02291900"}, {4, "29 Feb 2100", "02292100"},
        {0, "2/30/00", ""},
    };
    // value_or("") turns a refused date into the empty expected text, and the streamed style and
    // text name the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(parsedate(c.style, c.text).value_or(""), c.stored) << c.style << " " << c.text;
}

// Rebuilds the double stored after the marker byte at "at": the byte at at+8 goes in first and
// ends up highest, so the eight bytes are read lowest first, as put_real in the port test writes
// them.
double real_at(const std::string& rec, int at) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(rec[static_cast<std::size_t>(at + 1 + i)]);
    return std::bit_cast<double>(bits);
}

// Each case as its values: numbers as read, "-" for an empty slot, the
// first word of a text, a date or a category item.
std::string cases_of(const DataFile& f, CaseStore& s) {
    std::string out, rec;
    for (std::int64_t n = 1; n <= s.count(); ++n) {
        EXPECT_EQ(s.isread(n, rec), 1);
        for (const auto& v : f.vars) {
            // A slot whose first byte is not 2 holds no value and prints as "-".
            if (rec[static_cast<std::size_t>(v.slot)] != 2) {
                out += "- ";
                continue;
            }
            std::ostringstream o;
            // Numbers print with the stream's default precision, so -1234.56 comes out as written.
            if (v.type == kNumeric) o << real_at(rec, v.slot);
            else
                o << rec.substr(static_cast<std::size_t>(v.slot) + 1, static_cast<std::size_t>(slot_size(v) - 1))
                         .substr(0, rec.find("  ", static_cast<std::size_t>(v.slot) + 1) - v.slot - 1);
            // For text, the slot's bytes after the marker are cut at the first double blank at or
            // after them, so "male = 12" padded to 25 prints whole; with no double blank the whole
            // slot is kept.
            out += o.str() + " ";
        }
        // "| " closes each case, so a run with two cases ends "... | ... | ".
        out += "| ";
    }
    return out;
}

// x, y (0..100) and z numeric; sex a category, when asked for.
struct Target {
    testkit::TempDir dir;
    DataFile f;
    CaseStore store;
    explicit Target(bool with_category = false) {
        f.vars = {mkvar("x", 0), mkvar("y", 0), mkvar("z", 0)};
        // y's range of 0 to 100 is what refuses 200 and -8 in the tests below.
        f.vars[1].maximum = 100;
        f.vars[1].minimum = 0;
        if (with_category) {
            Variable sex = mkvar("sex", 0);
            sex.type = kCategory;
            // The blank middle item and the padding to 25 characters give every item the same
            // width in the category slot.
            sex.items = {"male = 12", std::string(25, ' '), "female = 2"};
            for (auto& it : sex.items) it.resize(25, ' ');
            // The category takes z's place, so it is variable 3 in the error lines.
            f.vars[2] = sex;
        }
        // The record length setslots returns must match the length the store is created with next.
        f.reclen = setslots(f);
        store.isnew(dir / "T.KIA", f.reclen, dir.path(), ".TMP");
    }
    zolm::kit::Result<ImportCounts> run(const std::string& text) {
        std::istringstream in(text);
        // false is passed for plain text; the port test passes true for a .por file.
        return importfile(in, f, store, false, dir / "errfile.txt");
    }
};

// Values run on across line ends and separators: in "*** 1-2 3 4", *** leaves x empty, 1-2 is
// refused for y, 3 goes to z, and 4 starts case 2 with the rest empty.
TEST(Import, FreeFormatValuesFillCaseAfterCase) {
    struct Case {
        const char* text;
        bool category;
        const char* cases;
        int errors;
        const char* errfile;
    };
    const Case cases[] = {
        {"1 2 3\n4 5 6\n", false, "1 2 3 | 4 5 6 | ", 0, ""},
        {"1 2\r\n3 4 5 6\r\n", false, "1 2 3 | 4 5 6 | ", 0, ""},
        {"1,2\t3\n\n   \n", false, "1 2 3 | ", 0, ""},
        {"1 200 3\n", false, "1 - 3 | ", 1,
         "Case: 1, variable: 2, variable name: y\n     Illegal number: 200\n1 error(s) in 1 case(s)"},
        {"*** 1-2 3 4", false, "- - 3 | 4 - - | ", 1,
         "Case: 1, variable: 2, variable name: y\n     Illegal number: 1-2\n1 error(s) in 2 case(s)"},
        // A last case whose only value is refused is stored under the
        // number the error file gives it.
        {"1 2 3\nx", false, "1 2 3 | - - - | ", 1,
         "Case: 2, variable: 1, variable name: x\n     Illegal number: x\n1 error(s) in 2 case(s)"},
        // A category is matched by a whole name or code, never by a part.
        {"1 2 2 1 2 male 1 2 1", true, "1 2 female = 2 | 1 2 male = 12 | 1 2 - | ", 1,
         "Case: 3, variable: 3, variable name: sex\n     Value not in the defined set: 1\n1 error(s) in 3 case(s)"},
    };
    for (const auto& c : cases) {
        Target t(c.category);
        const auto r = t.run(c.text);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(cases_of(t.f, t.store), c.cases) << c.text;
        EXPECT_EQ(r->errors, c.errors) << c.text;
        EXPECT_EQ(read_text(t.dir / "errfile.txt"), c.errfile) << c.text;
        // An import leaves the definition's no_cases at 0 whatever it adds.
        EXPECT_EQ(t.f.no_cases, 0) << c.text;
    }
}

TEST(Import, CasesAreNumberedAfterTheCasesThereAndAFailedImportChangesNothing) {
    Target t;
    ASSERT_TRUE(t.run("1 2 3 4 5 6"));
    // Once issav1 returns 1 the two cases are stored, so the next import numbers its case 3 and a
    // failed one falls back to them.
    ASSERT_TRUE(t.store.issav1() == 1);
    auto r = t.run("7 -8 9");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->cases, 1);
    // The summary counts the cases as the error lines number them.
    EXPECT_EQ(r->summary, "1 error(s) in 3 case(s), read " + (t.dir / "errfile.txt"));
    EXPECT_EQ(read_text(t.dir / "errfile.txt"),
              "Case: 3, variable: 2, variable name: y\n     Illegal number: -8\n1 error(s) in 3 case(s)");

    // The error file cannot be written: the cases added are taken out again.
    Target u;
    ASSERT_TRUE(u.run("1 2 3"));
    ASSERT_EQ(u.store.issav1(), 1);
    // A folder named as the error file makes writing it fail, so the import fails and its cases
    // are removed.
    u.dir.mkdir("errs");
    std::istringstream in("4 5 6 7 8 9");
    r = importfile(in, u.f, u.store, false, u.dir / "errs");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.message().empty());
    EXPECT_EQ(cases_of(u.f, u.store), "1 2 3 | ");
    EXPECT_FALSE(u.store.modified());
    // The path form of importfile reports a file it cannot open with this exact message.
    EXPECT_EQ(importfile(u.dir / "none.txt", u.f, u.store, false).message(), "Open file error.");
}

TEST(Import, DatesAreReadInTheirStyle) {
    Target t;
    // z becomes a style-0 date; its slot size changes, so the slots are laid out again and a new
    // store is made with the new length.
    t.f.vars[2].type = kDate;
    t.f.vars[2].style = 0;
    t.f.reclen = setslots(t.f);
    t.store.isnew(t.dir / "D.KIA", t.f.reclen, t.dir.path(), ".TMP");
    const auto r = t.run("1 2 12/30/89\n3 4 13/45/89\n");
    ASSERT_TRUE(r);
    // 13/45/89 is refused, leaving z empty in case 2.
    EXPECT_EQ(cases_of(t.f, t.store), "1 2 12301989 | 3 4 - | ");
    EXPECT_EQ(read_text(t.dir / "errfile.txt"),
              "Case: 2, variable: 3, variable name: z\n     Illegal date: 13/45/89\n1 error(s) in 2 case(s)");
    EXPECT_EQ(r->errors, 1);
}

// The text export read back by the import gives the cases stored, in
// every date style, with a missing date in the first, a middle or the last
// case, standing first or last on the case's line.
TEST(Import, ExportedDatesReadBackInEveryStyleMissingOrNot) {
    const char* const dates[] = {"12301989", "06041990", "02292000"};
    for (int style = 0; style <= 4; ++style)
        for (int missing = -1; missing < 3; ++missing) {
            const std::string what =
                "style " + std::to_string(style) + ", missing in case " + std::to_string(missing + 1);
            testkit::TempDir dir;
            DataFile f;
            f.vars = {survey_test::typed_var("born", kDate, 8, style), mkvar("n", 0),
                      survey_test::typed_var("seen", kDate, 8, style)};
            f.reclen = setslots(f);
            CaseStore store, back;
            ASSERT_EQ(store.isnew(dir / "A.KIA", f.reclen, dir.path(), ".TMP"), 1);
            for (int k = 0; k < 3; ++k) {
                // An empty date slot is nine bytes of 1 (marker and eight bytes); a set one is a 2
                // then MMDDYYYY, and the same date fills the first and last variable.
                const std::string date = k == missing ? std::string(9, '\1') : std::string("\2") + dates[k];
                ASSERT_EQ(store.isapp(date + survey_test::real_slot(k + 5) + date), 1);
            }
            ExprEnv env;
            std::istringstream text(tabletext(f, &store, nullptr, 0, env));
            ASSERT_EQ(back.isnew(dir / "B.KIA", f.reclen, dir.path(), ".TMP"), 1);
            const auto r = importfile(text, f, back, false, dir / "errfile.txt");
            ASSERT_TRUE(r) << what;
            EXPECT_EQ(r->errors, 0) << what << "\n" << read_text(dir / "errfile.txt");
            // The imported store must print exactly as the store that was exported.
            EXPECT_EQ(cases_of(f, back), cases_of(f, store)) << what << "\n" << text.str();
        }
}

TEST(Import, PortFileWrittenReadAndImportedGivesTheSameValues) {
    testkit::TempDir dir;
    DataFile f;
    f.name = "SURVEY";
    Variable height = mkvar("height", 0), town = mkvar("town", 0), birth = mkvar("birth", 0), sex = mkvar("sex", 0);
    height.decimals = 2;
    town.type = kText;
    town.length = 6;
    birth.type = kDate;
    sex.type = kCategory;
    sex.items = {std::string("male = 1").append(17, ' '), std::string("female = 2").append(15, ' ')};
    f.vars = {height, town, birth, sex};
    f.reclen = setslots(f);
    CaseStore store;
    ASSERT_EQ(store.isnew(dir / "SURVEY.KIA", f.reclen, dir.path(), ".TMP"), 1);
    // Every byte starts at 1, so each slot not filled below stays empty.
    std::string rec(static_cast<std::size_t>(f.reclen), '\1');
    // Byte 0 is height's marker and bytes 1 to 8 its double, lowest byte first, which is the order
    // real_at reads.
    auto put_real = [&](double v) {
        rec[0] = 2;
        auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 1; i <= 8; ++i, bits >>= 8) rec[static_cast<std::size_t>(i)] = static_cast<char>(bits & 0xff);
    };
    put_real(-1234.56);
    // town's slot is bytes 9 to 15: a marker and six characters.
    rec.replace(9, 7, "\2Paris ");
    // birth's slot is bytes 16 to 24: a marker and MMDDYYYY.
    rec.replace(16, 9, "\00212301989");
    // sex's slot is 26 bytes from 25: a marker and the 25-character item for female.
    rec.replace(25, 26, "\2" + f.vars[3].items[1]);
    ASSERT_EQ(store.isapp(rec), 1);
    // The second case keeps only height, 0.5.
    rec.assign(rec.size(), '\1');
    put_real(0.5);
    ASSERT_EQ(store.isapp(rec), 1);
    ASSERT_TRUE(putport(f, &store, dir / "s.por"));

    DataFile back;
    int state = 1;
    // The name is read back in capitals; state must still be 1 afterwards.
    getport(back, state, dir / "S.POR");
    ASSERT_EQ(state, 1);
    CaseStore cases;
    ASSERT_EQ(cases.isnew(dir / "BACK.KIA", back.reclen, dir.path(), ".TMP"), 1);
    const auto r = importfile(dir / "s.por", back, cases, true, dir / "errfile.txt");
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(r->errors, 0);
    // Read back through the port file, the date comes out as three numbers, 12 30 1989, and the
    // category as its code, 2.
    EXPECT_EQ(cases_of(back, cases), "-1234.56 Pari s 12 30 1989 2 | 0.5 - - - - - - | ");
}

}  // namespace
