// Reports: golden description, table and form listings and text export of
// a small data file; the line breaks and page breaks of wide files; files
// that cannot be written; the printer copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dataentry/logic/kireport.h"
#include "dataentry/tests/golden.h"
#include "dataentry/tests/survey.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using namespace survey_test;
using testkit::read_text;

using ki_test::golden;

// The survey with a text style, a date style and an id flag that the
// description shows, and a code display for the category.
struct Styled : Survey {
    Styled() {
        f.vars[0].id = 1;
        f.vars[1].style = 1;
        f.vars[1].missing_ok = 0;
        f.vars[2].style = 3;
        f.vars[3].style = 1;
        f.vars[0].longname = "Height in cm        ";
    }
};

TEST(Reports, GoldenReportsOfTheSurvey) {
    Styled s;
    ExprEnv env;
    const struct {
        const char* golden;
        const char* file;
        ReportResult (*write)(Styled&, const std::string&, ExprEnv&);
    } reports[] = {
        {"survey.desc", "d.txt", [](Styled& s, const std::string& n, ExprEnv&) { return descfile(s.f, n); }},
        {"survey.tab", "t.txt",
         [](Styled& s, const std::string& n, ExprEnv& e) { return tabledata(s.f, &s.store, n, nullptr, 1, e); }},
        {"survey.asc", "a.txt",
         [](Styled& s, const std::string& n, ExprEnv& e) { return saveascii(s.f, &s.store, n, nullptr, e); }},
    };
    for (const auto& r : reports) {
        const std::string path = s.dir / r.file;
        s.dir.put(r.file, "old contents");
        const ReportResult done = r.write(s, path, env);
        ASSERT_EQ(done.result, 1) << r.golden;
        EXPECT_TRUE(done.messages.empty()) << done.messages[0];
        golden(r.golden, read_text(path));
    }
    golden("survey.frm", formtext(s.f, &s.store, nullptr, env));
    EXPECT_EQ(s.store.current(), 3);  // the store's current case is kept
}

// A number of 13 characters or more keeps a blank before it in the table
// listing, so that it never runs into the value before it.
TEST(Reports, LongNumbersStandApartInTheListing) {
    DataFile f;
    for (const char* n : {"ratio", "day"}) {
        f.vars.push_back(mkvar(n, 0));
        f.vars.back().decimals = 6;
    }
    f.reclen = setslots(f);
    testkit::TempDir dir;
    CaseStore store;
    ASSERT_EQ(store.isnew(dir / "L.KIA", f.reclen, dir.path(), ".TMP"), 1);
    ASSERT_EQ(store.isapp(real_slot(1.5) + real_slot(2448441)), 1);
    ExprEnv env;
    EXPECT_EQ(tabletext(f, &store, nullptr, 0, env), "     1.500000 2448441.000000\n");
}

TEST(Reports, LinesAndPagesOfWideFiles) {
    // Seven numeric variables pass 80 columns: the heading and each case
    // line go on after 7 blanks, the plain text without indent.
    DataFile f;
    for (int i = 1; i <= 7; ++i) f.vars.push_back(mkvar("v" + std::to_string(i), 0));
    f.reclen = setslots(f);
    testkit::TempDir dir;
    CaseStore store;
    ASSERT_EQ(store.isnew(dir / "W.KIA", f.reclen, dir.path(), ".TMP"), 1);
    std::string rec;
    for (int i = 1; i <= 7; ++i) rec += real_slot(i);
    ASSERT_EQ(store.isapp(rec), 1);
    ExprEnv env;
    EXPECT_EQ(tablehead(f),
              "case  # v1           v2           v3           v4           v5          \n"
              "        v6           v7          \n");
    EXPECT_EQ(tabletext(f, &store, nullptr, 1, env).substr(tablehead(f).size()),
              "      1            1            2            3            4            5\n"
              "                   6            7\n");
    EXPECT_EQ(tabletext(f, &store, nullptr, 0, env),
              "            1            2            3            4            5            6\n"
              "            7\n");

    // A date in style 2 takes 19 columns; a text of 4 under a 9-character
    // name makes the heading field longer than the data field.
    DataFile g;
    g.vars = {typed_var("when", kDate, 8, 2), typed_var("shortcode", kText, 4)};
    g.reclen = setslots(g);
    CaseStore gs;
    ASSERT_EQ(gs.isnew(dir / "G.KIA", g.reclen, dir.path(), ".TMP"), 1);
    ASSERT_EQ(gs.isapp(std::string("\00212301989") + "\2AbCd"), 1);
    EXPECT_EQ(tabletext(g, &gs, nullptr, 1, env),
              "case  # when               shortcode\n"
              "      1 12 30 89           AbCd\n");

    // Sixty variables: a form feed after the 56th line of a case, and one
    // at its end.
    DataFile big;
    for (int i = 1; i <= 60; ++i) big.vars.push_back(mkvar("n" + std::to_string(i), 0));
    big.reclen = setslots(big);
    const std::string form = formcase(big.vars, std::string(static_cast<std::size_t>(big.reclen), '\1'));
    const auto ff = form.find('\f');
    EXPECT_EQ(std::count(form.begin(), form.begin() + static_cast<long>(ff), '\n'), 56);
    EXPECT_EQ(form.substr(ff, 27), "\f      n57                 ");
    EXPECT_EQ(std::count(form.begin(), form.end(), '\n'), 61);
    EXPECT_EQ(form.substr(form.size() - 2), "\f\n");
}

TEST(Reports, FilesThatCannotBeWritten) {
    Survey s;
    ExprEnv env;
    const struct {
        std::string target;
        const char* first;
    } cases[] = {
        {s.dir / "no/such/dir/x.txt", "Error in opening file: "},
        {"/dev/full", "Operation canceled, please check disk space."},
    };
    for (const auto& c : cases) {
        const ReportResult r = tabledata(s.f, &s.store, c.target, nullptr, 1, env);
        EXPECT_EQ(r.result, -1) << c.target;
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages[0].rfind(c.first, 0), 0u) << r.messages[0];
    }
    const ReportResult d = descfile(s.f, s.dir / "no/such/dir/x.txt");
    EXPECT_EQ(d.result, -1);
    EXPECT_EQ(d.messages.at(0).rfind("Error in opening description file: ", 0), 0u);
    EXPECT_EQ(saveascii(s.f, &s.store, "   ", nullptr, env).messages,
              std::vector<std::string>{"File name is not given."});
    EXPECT_EQ(descask(s.f, "").result, 0);
}

TEST(Reports, PrintingLeavesTheScratchFileAndFeedsThePrinterCopy) {
    Survey s;
    ExprEnv env;
    testkit::ScopedCwd cwd(s.dir.path());
    testkit::TempDir tmp;
    testkit::ScopedEnv print("ZOLMPRINT", std::nullopt);
    testkit::ScopedEnv path("PATH", tmp.path());  // no print command: the copy is kept
    testkit::ScopedEnv tmpdir("TMPDIR", tmp.path());
    const ReportResult r = printtable(s.f, &s.store, nullptr, env);
    ASSERT_EQ(r.result, 1);
    const std::string listing = read_text(s.dir / kTableScratch);
    EXPECT_EQ(listing, tabletext(s.f, &s.store, nullptr, 1, env));
    ASSERT_EQ(r.messages.size(), 1u);
    const std::string kept = r.messages[0].substr(r.messages[0].rfind(' ') + 1);
    std::string expect;
    for (char c : listing) expect += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(read_text(kept), expect + "\f");

    EXPECT_EQ(prncopy("missing.fil").messages, std::vector<std::string>{"fopen failed."});
}

}  // namespace
