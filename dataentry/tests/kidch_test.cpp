// The definition file: a fixture made byte by byte outside the writer, read
// field by field and written back byte for byte; damaged files refused
// with their message; saving keeps the previous copy.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "dataentry/store/kidch.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using testkit::read_text;

std::vector<std::uint8_t> fixture() {
    const std::string text = read_text(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH");
    return {text.begin(), text.end()};
}

DataFile read_fixture(const std::string& name = "SURVEY") {
    DataFile f;
    f.name = name;
    const auto s = parse_definition(fixture(), f, "SURVEY.DCH");
    EXPECT_TRUE(s.ok) << s.message;
    return f;
}

TEST(DefinitionFile, FixtureReadsFieldByFieldAndWritesBackByteForByte) {
    DataFile f = read_fixture();
    EXPECT_EQ(f.name, "SURVEY");
    EXPECT_EQ(f.changed, 0);  // stored as 1, always 0 after reading
    EXPECT_EQ(f.direction, 1);
    EXPECT_EQ(f.reclen, 53);
    ASSERT_EQ(f.vars.size(), 4u);
    const Variable& age = f.vars[0];
    EXPECT_EQ(age.longname, "Age in years");
    EXPECT_EQ(age.missing_ok, 0);
    EXPECT_EQ(age.id, 1);
    EXPECT_EQ(age.maximum, 99.5);
    EXPECT_EQ(age.minimum, -150.0);
    EXPECT_EQ(age.decimals, 2);
    const Variable& town = f.vars[1];
    EXPECT_EQ(town.type, kText);
    EXPECT_EQ(town.style, 1);
    EXPECT_EQ(town.length, 8);
    EXPECT_EQ(town.comment, "as written");
    EXPECT_EQ(town.missing_code, "-");
    EXPECT_EQ(f.vars[2].type, kDate);
    const Variable& sex = f.vars[3];
    ASSERT_EQ(sex.items.size(), 2u);
    EXPECT_EQ(sex.items[1], "female = 2               ");
    EXPECT_EQ(f.selection.size(), 240u);
    EXPECT_EQ(f.selection.substr(0, 9), "age > 20 ");
    ASSERT_EQ(f.checks.size(), 1u);
    EXPECT_EQ(f.checks[0].cond.size(), 320u);
    EXPECT_EQ(f.checks[0].message, "Too young");
    EXPECT_EQ(f.checks[0].unknown_set, "");
    EXPECT_EQ(f.checks[0].unknown_message, "age unknown");
    // The slot layout the fixture holds is the one the model computes.
    DataFile laid = f;
    EXPECT_EQ(setslots(laid), 53);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(laid.vars[i].slot, f.vars[i].slot);

    f.changed = 1;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(format_definition(f, out).ok);
    EXPECT_EQ(out, fixture());
}

// The name saved in the file (SURVEY) never takes the place of the name
// the file was opened by, even one it begins: that is a copy's own name.
TEST(DefinitionFile, TheRecordKeepsTheNameItWasOpenedBy) {
    for (const std::string given : {"SURVEY", "SUR", "survey", "SURVEY2", "data/SUR"})
        EXPECT_EQ(read_fixture(given).name, given);
}

TEST(DefinitionFile, BlankItemsVanishAndEmptyListsReadBackEmpty) {
    DataFile f = read_fixture();
    f.vars[3].items.insert(f.vars[3].items.begin() + 1, std::string(25, ' '));
    f.selection.clear();
    f.checks.clear();
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(format_definition(f, out).ok);
    DataFile back;
    back.name = "SURVEY";
    ASSERT_TRUE(parse_definition(out, back, "x").ok);
    EXPECT_EQ(back.vars[3].items, read_fixture().vars[3].items);
    EXPECT_EQ(back.selection, std::string(240, ' '));
    EXPECT_TRUE(back.checks.empty());
}

TEST(DefinitionFile, TextsLongerThanTheirFieldsAreRefusedNotCut) {
    struct Case {
        const char* what;
        void (*change)(DataFile&);
        const char* message;
    };
    const Case cases[] = {
        {"long name", [](DataFile& f) { f.vars[0].longname = std::string(81, 'x'); }, "The long name of age"},
        {"comment", [](DataFile& f) { f.vars[1].comment = std::string(81, 'x'); }, "The comment of town"},
        {"missing code", [](DataFile& f) { f.vars[1].missing_code = std::string(11, '*'); }, "The missing code"},
        {"selection", [](DataFile& f) { f.selection += "x"; }, "The selection text"},
        // A record length that its 16-bit field cannot hold.
        {"record length", [](DataFile& f) { f.reclen = 40000; }, "The case record length 40000"},
    };
    for (const auto& c : cases) {
        DataFile f = read_fixture();
        c.change(f);
        std::vector<std::uint8_t> out;
        const auto s = format_definition(f, out);
        EXPECT_FALSE(s.ok) << c.what;
        EXPECT_EQ(s.message.rfind(c.message, 0), 0u) << c.what << ": " << s.message;
    }
}

// A data file name longer than the file's field of 20 characters is
// written as its first 20, and read back whole: the name of the files on
// disk is the name.
TEST(DefinitionFile, ALongNameIsWrittenByItsFirstCharactersAndReadWhole) {
    DataFile f = read_fixture();
    const std::string name = "a_name_longer_than_twenty_characters";
    f.name = "dir/" + name;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(format_definition(f, out).ok);
    EXPECT_EQ(std::string(out.begin() + 2, out.begin() + 22), name.substr(0, 20));
    DataFile back;
    back.name = "dir/" + name;
    ASSERT_TRUE(parse_definition(out, back, "x.DCH").ok);
    EXPECT_EQ(back.name, "dir/" + name);
}

// Offsets of fields in the fixture, for the damaged copies.
constexpr std::size_t kNameLen = 0, kVarCount = 8, kRecLen = 18, kFirstVar = 20;
constexpr std::size_t kAgeMissingLen = kFirstVar + 2 + 3 + 2 + 12 + 2 + 2;  // after name, long name, comment, flag
constexpr std::size_t kSexItemCount = 228, kCheckCount = 522;  // the counts of sex's items and of cross checks

TEST(DefinitionFile, DamagedFilesAreRefusedWithTheirMessage) {
    struct Case {
        std::size_t at;
        int value;  // 16-bit value put at the offset
        int kind;
        const char* message;
    };
    const Case cases[] = {
        {kNameLen, 21, 0, "error in getchk 20"},
        {kVarCount, 0, 0, "The maximum number of variables is 250."},
        {kVarCount, 251, 0, "The maximum number of variables is 250."},
        {kFirstVar, 81, 0, "error in getchk 1.2 l= 81"},
        {kFirstVar, -1, 0, "error in getchk 1.2 l= -1"},
        {kAgeMissingLen, 11, -1, "error in getchk 1.256"},
        // The last slot (category, 26 bytes at 27) passes a record of 52.
        {kRecLen, 52, 0, "error in getchk: the slot of sex passes the end of the case record"},
        {kAgeMissingLen + 2 + 3 + 2, 0, 0, "error in getchk: column width 0"},
        {kAgeMissingLen + 2 + 3 + 2, 81, 0, "error in getchk: column width 81"},
        // Counts beyond what the rest of the file can hold.
        {kSexItemCount, 32767, 0, "error in getchk: 32767 category items"},
        {kSexItemCount, -1, 0, "error in getchk: -1 category items"},
        {kCheckCount, 32767, 0, "error in getchk: 32767 cross checks"},
        {kCheckCount, 3, 0, "error in getchk: 3 cross checks"},
    };
    for (const auto& c : cases) {
        auto bytes = fixture();
        bytes[c.at] = static_cast<std::uint8_t>(c.value & 0xff);
        bytes[c.at + 1] = static_cast<std::uint8_t>((c.value >> 8) & 0xff);
        DataFile f;
        f.name = "SURVEY";
        const auto s = parse_definition(bytes, f, "SURVEY.DCH");
        EXPECT_FALSE(s.ok) << c.message;
        EXPECT_EQ(s.kind, c.kind) << c.message;
        EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
        EXPECT_EQ(s.message.rfind("SURVEY.DCH: at byte ", 0), 0u) << s.message;
    }
    // Every cut of the file ends early, never runs past it.
    const auto whole = fixture();
    for (std::size_t n = 0; n < whole.size(); ++n) {
        DataFile f;
        f.name = "SURVEY";
        EXPECT_FALSE(parse_definition(std::span(whole.data(), n), f, "x").ok) << n;
    }
    // A file of this program's ends with the number of cases saved with it:
    // a cut inside those bytes is damage as well. (Cut just before them, the
    // file is whole in the form without them.)
    DataFile g;
    g.name = "SURVEY";
    ASSERT_TRUE(parse_definition(whole, g, "x").ok);
    g.cases = 40;
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(format_definition(g, ours).ok);
    ASSERT_EQ(ours.size(), whole.size() + 8);
    for (std::size_t n = whole.size() + 1; n < ours.size(); ++n) {
        DataFile f;
        f.name = "SURVEY";
        const auto s = parse_definition(std::span(ours.data(), n), f, "SURVEY.DCH");
        EXPECT_FALSE(s.ok) << n;
        EXPECT_NE(s.message.find("the definition file ends early"), std::string::npos) << s.message;
    }
}

TEST(DefinitionFile, SavingKeepsTheTruePreviousCopyAndFindsTheFileWithoutRegardToCase) {
    testkit::TempDir dir;
    std::filesystem::copy_file(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH", dir / "survey.dch");
    DataFile f;
    f.name = dir / "SURVEY";
    ASSERT_TRUE(getchk(f).ok);
    EXPECT_EQ(f.vars.size(), 4u);

    f.vars[0].comment = "first save";
    ASSERT_TRUE(putchk(f).ok);
    f.vars[0].comment = "second save";
    ASSERT_TRUE(putchk(f).ok);
    // The file found is rewritten in place; its previous copy is the first save.
    EXPECT_FALSE(std::filesystem::exists(dir / "SURVEY.DCH"));
    DataFile prev;
    prev.name = dir / "survey";
    const std::string dak = read_text(dir / "survey.DAK");
    ASSERT_TRUE(parse_definition(std::vector<std::uint8_t>(dak.begin(), dak.end()), prev, "dak").ok);
    EXPECT_EQ(prev.vars[0].comment, "first save");
    ASSERT_TRUE(getchk(f).ok);
    EXPECT_EQ(f.vars[0].comment, "second save");

    // A refused save leaves both files as they were.
    const std::string before = read_text(dir / "survey.dch");
    f.vars[0].comment = std::string(81, 'x');
    EXPECT_FALSE(putchk(f).ok);
    EXPECT_EQ(read_text(dir / "survey.dch"), before);
    EXPECT_EQ(read_text(dir / "survey.DAK"), dak);
}

}  // namespace
