// Opening and creating a data file: the new file's variables and files, the
// names refused, opening by name and for verification, and the list of
// data files of a typed directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "dataentry/logic/kidatafile.h"
#include "dataentry/store/kidch.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using testkit::read_text;

TEST(OpenCreate, CreatingWritesTheDefinitionOfNumericVariables) {
    testkit::TempDir dir;
    testkit::ScopedCwd cwd(dir.path());
    DataFile f;
    ASSERT_TRUE(makedata("new.abc", 10, f).ok);
    EXPECT_EQ(f.name, "new");
    EXPECT_EQ(f.reclen, 90);
    ASSERT_EQ(f.vars.size(), 10u);
    EXPECT_EQ(f.vars[0].name, " var1");
    EXPECT_EQ(f.vars[9].name, " var10");
    EXPECT_EQ(f.vars[9].slot, 81);
    EXPECT_EQ(f.vars[0].width, 11);
    EXPECT_EQ(f.changed, 0);
    EXPECT_EQ(f.no_cases, 1);
    // No previous copy of a definition file that never was.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "new.DAK")));
    const std::string dch = read_text(dir / "new.DCH");
    ExprEnv env;
    const auto back = opendata("new", env);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vars.size(), 10u);
    EXPECT_EQ(back->reclen, 90);
    EXPECT_TRUE(env.messages.empty());

    // Refused: an existing file (left as it was), counts outside 1..250, no
    // name (no file made).
    const struct {
        const char* name;
        int count;
    } refused[] = {{"new", 5}, {"NEW.x", 5}, {"other", 0}, {"other", 251}, {"", 3}, {"dir/", 3}};
    for (const auto& r : refused) {
        DataFile g;
        EXPECT_FALSE(makedata(r.name, r.count, g).ok) << r.name;
    }
    EXPECT_EQ(read_text(dir / "new.DCH"), dch);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(OpenCreate, OpeningByNameAndForVerification) {
    testkit::TempDir dir;
    testkit::ScopedCwd cwd(dir.path());
    std::filesystem::copy_file(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH", dir / "SURVEY.DCH");
    ExprEnv env;
    EXPECT_FALSE(opendata("  ", env));
    EXPECT_EQ(env.bells, 1);
    EXPECT_FALSE(opendata("missing", env));
    EXPECT_TRUE(env.messages.empty());
    const auto f = opendata("SURVEY", env);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->verify, 0);
    EXPECT_EQ(f->changed, 0);
    EXPECT_FALSE(f->vars.empty());
    const auto v = openchosen("survey", true, env);  // the type matched without regard to case
    ASSERT_TRUE(v);
    EXPECT_EQ(v->verify, 1);

    // A damaged definition file still gives what was read, with its message.
    dir.put("BAD.DCH", read_text(dir / "SURVEY.DCH").substr(0, 40));
    const auto bad = opendata("BAD", env);
    ASSERT_TRUE(bad);
    EXPECT_EQ(env.messages.size(), 1u);
}

TEST(OpenCreate, TheListOfDataFilesOfATypedDirectory) {
    testkit::TempDir dir;
    testkit::ScopedCwd cwd(dir.path());
    dir.put("SURVEY.dch");
    dir.put("data/b.dch");
    dir.put("data/A.DCH");
    dir.put("data/c.txt");
    dir.mkdir("empty");
    const struct {
        const char* typed;
        int result;
        const char* chosen;
        const char* first;  // the first name the list opens
        std::size_t count;
    } cases[] = {
        {"SURVEY", 1, "SURVEY", nullptr, 0},  // an existing file opens without the list
        {"", 2, "", "SURVEY", 1},             // the current directory
        {"data", 2, "", "data\\A", 2},        // a directory
        {"data/*.dch", 2, "", "data\\A", 2},  // a pattern after it is dropped
        {"data.xyz", 2, "", "data\\A", 2},    // and so is a type
        {"empty", 0, "", nullptr, 0},
        {"nowhere", 0, "", nullptr, 0},
    };
    for (const auto& c : cases) {
        FileList list;
        ExprEnv env;
        EXPECT_EQ(dchlist(c.typed, list, env), c.result) << c.typed;
        EXPECT_EQ(list.chosen, c.chosen) << c.typed;
        EXPECT_EQ(list.names.size(), c.count) << c.typed;
        if (c.first) {
            EXPECT_EQ(dchname(list, 0), c.first) << c.typed;
        }
        if (c.result == 0) {
            EXPECT_EQ(env.messages, std::vector<std::string>{" The system cannot find data entry files."});
        }
    }
    // A chosen name opens the file in its directory.
    FileList list;
    ExprEnv env;
    ASSERT_EQ(dchlist("data", list, env), 2);
    dir.put("data/A.DCH", read_text(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH"));
    EXPECT_TRUE(opendata(dchname(list, 0), env));
}

}  // namespace
