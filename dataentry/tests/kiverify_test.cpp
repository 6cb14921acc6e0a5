// Verification: which slots differ, and the report of a period as a golden
// text appended to the file through a rewrite.
#include <gtest/gtest.h>

#include "dataentry/logic/kivalue.h"
#include "dataentry/logic/kiverify.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using testkit::read_text;

// Fixture: a data file of five variables of different kinds, with a stored record and a keyed copy
// that starts identical and that each test then changes.
struct File {
    DataFile f;
    std::string stored, keyed;
    File() {
        // The trailing blank is dropped by vername, which the report test checks as
        // survey1990.ver.
        f.name = "survey1990 ";
        f.vars = {mkvar("id", 0), mkvar("score", 0), mkvar("remark", 0), mkvar("born", 0), mkvar("colour", 0)};
        // id is the only id variable, so idonly keeps its value alone.
        f.vars[0].id = 1;
        f.vars[1].decimals = 1;
        f.vars[2].type = kText;
        f.vars[2].length = 24;
        f.vars[2].style = 1;
        f.vars[3].type = kDate;
        f.vars[3].style = 3;
        f.vars[4].type = kCategory;
        f.vars[4].style = 1;
        f.vars[4].items = {"red : 1", "green = 2"};
        // setslots places each variable's slot and returns the record length, which sizes the
        // records below.
        f.reclen = setslots(f);
        stored.assign(static_cast<std::size_t>(f.reclen), ' ');
        // The record is blanks with each variable's slot byte set to kSlotEmpty; each storeval
        // below must then return 1 for its value.
        for (const auto& v : f.vars) stored[static_cast<std::size_t>(v.slot)] = static_cast<char>(kSlotEmpty);
        std::string m;
        for (auto [i, text] : {std::pair{0, "7"}, {1, "2.5"}, {2, "first remark"}, {3, "December 30 1989"}, {4, "red"}})
            EXPECT_EQ(storeval(f.vars[static_cast<std::size_t>(i)], stored, text, &m), 1);
        // keyed starts equal to stored, so each test's own changes are the only differences.
        keyed = stored;
    }
};

TEST(Verify, CmpslotComparesStatusThenBytes) {
    File file;
    const auto& v = file.f.vars;
    // -1 means no variable differs.
    EXPECT_EQ(firstdiff(file.f, file.keyed, file.stored), -1);
    // Keyed again from the id variables only, the first other variable differs.
    EXPECT_EQ(firstdiff(file.f, idonly(file.f, file.stored), file.stored), 1);
    // With score also an id variable, idonly keeps it too, and the first difference moves on to
    // remark, index 2.
    file.f.vars[1].id = 1;
    EXPECT_EQ(firstdiff(file.f, idonly(file.f, file.stored), file.stored), 2);
    file.f.vars[1].id = 0;
    std::string m;
    // A text is compared as its case rule shows it: under upper case,
    // "First remark" is the stored "first remark"; kept as typed, the case
    // counts.
    ASSERT_EQ(storeval(v[2], file.keyed, "First remark", &m), 1);
    EXPECT_EQ(firstdiff(file.f, file.keyed, file.stored), -1);
    file.f.vars[2].style = 2;
    EXPECT_EQ(firstdiff(file.f, file.keyed, file.stored), -1);
    file.f.vars[2].style = 0;
    EXPECT_EQ(firstdiff(file.f, file.keyed, file.stored), 2);
    file.f.vars[2].style = 1;
    // An extra letter differs under any case rule, so even style 1 reports index 2.
    ASSERT_EQ(storeval(v[2], file.keyed, "First remarks", &m), 1);
    EXPECT_EQ(firstdiff(file.f, file.keyed, file.stored), 2);
    // An empty status in one record only is a difference, and the lowest differing index, 1, comes
    // before the remark at 2.
    file.keyed[static_cast<std::size_t>(v[1].slot)] = static_cast<char>(kSlotEmpty);
    EXPECT_EQ(firstdiff(file.f, file.keyed, file.stored), 1);
    // Two empty slots are equal whatever bytes they hold.
    std::string a = file.stored, b = file.stored;
    a[static_cast<std::size_t>(v[0].slot)] = b[static_cast<std::size_t>(v[0].slot)] = static_cast<char>(kSlotEmpty);
    // The byte after the slot differs, yet cmpslot still reports no difference because both
    // statuses are empty.
    a[static_cast<std::size_t>(v[0].slot) + 1] = 'x';
    EXPECT_FALSE(cmpslot(v[0], a, b));
}

TEST(Verify, ReportOfAPeriodIsAppended) {
    testkit::TempDir dir;
    File file;
    EXPECT_EQ(vername(file.f.name), "survey1990.ver");
    // The report goes into the temporary directory under the name vername gives.
    const std::string name = dir / vername(file.f.name);
    // An earlier period's header already stands in the file and must stay first and untouched.
    dir.put("survey1990.ver", "\n          Verification  09:00:00 12/13/26 \n");

    const auto& v = file.f.vars;
    std::string m;
    // score has one decimal, so 3 is reported as 3.0 beside the stored 2.5.
    ASSERT_EQ(storeval(v[1], file.keyed, "3", &m), 1);
    // The byte 0x82 comes out as the two bytes seen in the golden text, upper-cased with the rest
    // under style 1, and the text is cut with an ellipsis.
    ASSERT_EQ(storeval(v[2], file.keyed,
                       "s\x82"
                       "cond",
                       &m),
              1);
    ASSERT_EQ(storeval(v[3], file.keyed, "1/2/1990", &m), 0);  // style 3 wants a month name
    ASSERT_EQ(storeval(v[3], file.keyed, "Jan 2 1990", &m), 1);
    ASSERT_EQ(storeval(v[4], file.keyed, "green", &m), 1);
    // The emptied id lies outside the first block, which starts at index 1, and shows as *** in
    // the second block, which starts at 0.
    file.keyed[static_cast<std::size_t>(v[0].slot)] = static_cast<char>(kSlotEmpty);

    VerifyReport r;
    // With false the header reads Verification and the end line has no trailing blank; with true
    // it reads Verification on and the end line ends in a blank.
    r.header(false, "10:15:00", "12/13/26");
    r.verline(file.f, 12, 1, file.keyed, file.stored);  // from the differing variable on
    r.end(false, "10:20:00", "12/13/26");
    r.header(true, "11:00:00", "12/13/26");
    r.verline(file.f, 3, 0, file.keyed, file.stored);
    r.end(true, "11:01:00", "12/13/26");
    ASSERT_TRUE(verappend(name, r.text).ok);
    // Colour is reported by its codes 1 and 2 rather than its item names, and the style 3 date
    // with its month spelt out.
    EXPECT_EQ(read_text(name),
              "\n          Verification  09:00:00 12/13/26 \n"
              "\n          Verification  10:15:00 12/13/26 \n"
              " Case            Variable           Old value           New value\n"
              "\n   12                 score                  2.5                       3.0     "
              "\n   12                remark FIRST REMARK        ...   S\xC3\xA9"
              "COND              ...  "
              "\n   12                  born   December  30, 1989         January  02, 1990     "
              "\n   12                colour                    1                         2     "
              "\n          stop verifying 10:20:00 12/13/26\n"
              "\n          Verification on 11:00:00 12/13/26 \n"
              " Case            Variable           Old value           New value\n"
              "\n    3                    id                    7                       ***     "
              "\n    3                 score                  2.5                       3.0     "
              "\n    3                remark FIRST REMARK        ...   S\xC3\xA9"
              "COND              ...  "
              "\n    3                  born   December  30, 1989         January  02, 1990     "
              "\n    3                colour                    1                         2     "
              "\n          stop verifying 11:01:00 12/13/26 \n");
}

}  // namespace
