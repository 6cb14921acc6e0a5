// The sentence-driven paragraph readers over a loaded problem and a store
// of two work files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/tests/instr_support.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/wsarrays.h"
#include "hosts/datamgr/dmpara.h"
#include "hosts/datamgr/dmread.h"
#include "hosts/datamgr/tests/dm_fixture.h"
#include "platform/kit/base/tests/case_names.h"

namespace zolm::dm {
namespace {

// Turns Name8 values into strings through name_view, so a failed EXPECT_EQ prints readable names.
std::vector<std::string> texts(std::span<const Name8> v) {
    std::vector<std::string> out;
    for (const Name8& n : v) out.emplace_back(name_view(n));
    return out;
}

// Each test starts the store, then load() adds work files and feeds the instructions through the
// session s, whose listing the checks read.
class DmRead : public ::testing::Test {
protected:
    void SetUp() override { start_store(); }
    // The problem's instructions; PEOPLE and, with two, CARS in the store.
    void load(const std::string& text, bool two = true) {
        // PEOPLE is added first and so is file 1, with record types 1, 12 and HOUSE and 10 cases.
        // CARS, when added, is file 2 with one record type and 3 cases.
        add_work_file("PEOPLE", {{"1", {"A", "B", "C"}}, {"12", {"X", "Y"}}, {"HOUSE", {"H1", "H2", "H3", "H4"}}}, 10);
        if (two) add_work_file("CARS", {{"1", {"MAKE", "YEAR"}}}, 3);
        // The closing /END ends the last paragraph of the fed text.
        s.feed(text + "\n/END\n");
        test::Session::load();
    }
    test::Session s;
};

TEST_F(DmRead, GetstnGivesEachSentencesKeywordUpToTheParagraphsEnd) {
    load("/COPY FILE IS PEOPLE. RECN = 12. WITH ARE A, B.\n/LIST FILE = CARS.", false);
    ASSERT_TRUE(locate_paragraph(name8("COPY")));
    const std::string text = test::Session::stored();
    // The walk starts at the COPY paragraph's start, which locate_paragraph has just set.
    std::int32_t pos = ctlrdr().para_start;
    std::vector<std::string> keys;
    // Six calls are only a bound: the loop stops at the kNoSentence keyword, which follows the
    // three sentences.
    for (int i = 0; i < 6; ++i) {
        Name8 key{};
        GETSTN(key, pos);
        keys.emplace_back(name_view(key));
        if (key == name8(kNoSentence)) break;
        // The saved position is where the keyword's token was looked for.
        const auto from = text.find_first_not_of(' ', static_cast<std::size_t>(ctlrdr().saved - 1));
        EXPECT_EQ(text.compare(from, keys.back().size(), keys.back()), 0) << keys.back();
    }
    // The /LIST paragraph's FILE sentence is not reached, because the walk ends at the COPY
    // paragraph's end.
    EXPECT_EQ(keys, (std::vector<std::string>{"FILE", "RECN", "WITH", "-.NONE.-"}));
    EXPECT_EQ(pos, ctlrdr().para_end);
    Name8 key{};
    GETSTN(key, pos);  // used up: stays so
    EXPECT_EQ(key, name8(kNoSentence));
}

struct FileCase {
    const char* para;  // sentences of a /COPY paragraph
    bool two;          // CARS is in the store too
    // On input nwith is how many WITH names may be taken. The cases expect it back as the chosen
    // record type's variable count, or as kNoRecordType when no record type was settled.
    std::int32_t nwith;
    std::int32_t status, file, rec, nwith_after;
    // These are variable numbers within the record type in WITH's order; for example, YEAR, MAKE
    // in CARS give 2, 1.
    std::vector<std::int32_t> with;
    const char* listed;  // a line the listing shows ("" none)
};

class Adfnrn : public DmRead, public ::testing::WithParamInterface<FileCase> {};

TEST_P(Adfnrn, FindsFileRecordTypeAndVariables) {
    const FileCase& c = GetParam();
    load(std::string("/COPY ") + c.para, c.two);
    // Every output starts at -1, so a value ADFNRN leaves untouched shows in a failure.
    std::int32_t file = -1, rec = -1, ntypes = -1, word4 = -1, nwith = c.nwith, nfound = -1, status = -1;
    std::vector<std::int32_t> list(8, 0);
    Name8 work{};
    ADFNRN(name8("COPY"), file, rec, ntypes, word4, nwith, nfound, list, work, status);
    EXPECT_EQ(status, c.status) << s.listing;
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(nwith, c.nwith_after);
    if (c.status == 0) {
        EXPECT_EQ(rec, c.rec);
        // ntypes and word4 give the file's record-type and case counts: 3 and 10 for PEOPLE, 1 and
        // 3 for CARS.
        EXPECT_EQ(ntypes, file == 1 ? 3 : 1);
        EXPECT_EQ(word4, file == 1 ? 10 : 3);
        // Only the first nfound entries of list are results.
        list.resize(static_cast<std::size_t>(nfound));
        EXPECT_EQ(list, c.with);
        // What was read is gone from the buffer.
        const std::string text = test::Session::stored();
        // Each reader sentence ADFNRN used is removed from the stored paragraph.
        for (const char* k : {"FILE", "RECT", "RECN", "WITH"}) EXPECT_EQ(text.find(k), std::string::npos) << text;
    }
    if (*c.listed) {
        EXPECT_TRUE(s.has(c.listed)) << s.listing;
    }
    // Every fault is written into the listing as an error: an orderly end
    // of the run is then no success.
    EXPECT_EQ(run_exit_code(0), c.status != 0 ? 1 : 0) << s.listing;
    // The default file becomes whatever file ADFNRN returned, faulted cases included, and 0 when
    // no file was found.
    EXPECT_EQ(dmcom().default_file, c.file);
}

// Each case is named after its paragraph text.
INSTANTIATE_TEST_SUITE_P(Cases, Adfnrn,
                         ::testing::Values(
                             // The only work file serves without FILE; the first record type.
                             FileCase{"KEEP = A.", false, 0, 0, 1, 1, 3, {}, ""},
                             FileCase{"FILE = CARS. WITH = YEAR, MAKE.", true, 5, 0, 2, 1, 2, {2, 1}, ""},
                             // A number names the record type whose name is its text.
                             FileCase{"FILE = PEOPLE. RECN = 12.", true, 0, 0, 1, 2, 2, {}, ""},
                             FileCase{"FILE = PEOPLE. RECT = 12. WITH = Y.", true, 4, 0, 1, 2, 2, {2}, ""},
                             FileCase{
                                 "FILE = PEOPLE. RECT IS HOUSE. WITH ARE H4, H1.", true, 9, 0, 1, 3, 4, {4, 1}, ""},
                             // Faults.
                             FileCase{"KEEP = A.",
                                      true,
                                      0,
                                      kNoFile,
                                      0,
                                      0,
                                      kNoRecordType,
                                      {},
                                      "NO DEFAULT FILE AT THIS TIME. RESTATE THIS INSTRUCTION WITH   FILE=...."},
                             FileCase{"FILE = TRUCKS.", false, 0, kBadFile, 1, 0, kNoRecordType, {}, ""},
                             FileCase{"FILE = PEOPLE. RECN = 7.",
                                      true,
                                      0,
                                      kBadRecord,
                                      1,
                                      0,
                                      kNoRecordType,
                                      {},
                                      " *** ERROR *** UNACCEPTABLE RECORD NUMBER:    7"},
                             FileCase{"FILE = PEOPLE. RECT = FLAT.", true, 0, kBadRecord, 1, 0, kNoRecordType, {}, ""},
                             FileCase{"FILE = PEOPLE. WITH = A, Q.", true, 3, kBadWith, 1, 1, 3, {}, ""},
                             FileCase{"FILE = PEOPLE. WITH = A, B.", true, 1, kBadWith, 1, 1, 3, {}, ""}),
                         kit_test::case_names([](const FileCase& c) { return std::string(c.para); }));

// The second paragraph has no FILE sentence, so the default left by the first call, CARS, serves
// it.
TEST_F(DmRead, AdfnrnKeepsTheLastFileAsTheDefault) {
    load("/COPY FILE = CARS.\n/LIST WITH = YEAR.");
    std::int32_t file = 0, rec = 0, ntypes = 0, word4 = 0, nwith = 0, nfound = 0, status = 0;
    std::vector<std::int32_t> list(4, 0);
    Name8 work{};
    ADFNRN(name8("COPY"), file, rec, ntypes, word4, nwith, nfound, list, work, status);
    // The first call replaced nwith with CARS's variable count of 2, so it is set back to the
    // list's capacity before the second call.
    nwith = 4;
    ADFNRN(name8("LIST"), file, rec, ntypes, word4, nwith, nfound, list, work, status);
    EXPECT_EQ(status, 0) << s.listing;
    EXPECT_EQ(file, 2);
    EXPECT_EQ(nfound, 1);
    // YEAR is CARS's second variable.
    EXPECT_EQ(list[0], 2);
}

struct KeepCase {
    const char* para;
    // maxsub bounds the output subscripts, and self is the output, by subscript, that this call
    // builds.
    std::int32_t maxsub, self;
    std::int32_t status;
    std::vector<std::int32_t> keep;  // all N entries
    std::vector<std::string> names;  // the kept variables' output names
};

class Adkeep : public DmRead, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(Adkeep, BuildsTheOutputVariables) {
    const KeepCase& c = GetParam();
    load(std::string("/COPY ") + c.para, false);
    const std::vector<Name8> names{name8("A"), name8("B"), name8("C"), name8("D"), name8("E")};
    // keep is compared in full, as kept variable numbers in output order followed by zeros; the -1
    // presets show any entry left unwritten.
    std::vector<std::int32_t> keep(5, -1), dels(5, -1), subs(static_cast<std::size_t>(c.maxsub), -1);
    std::vector<Name8> newnames(5);
    std::int32_t count = -1, status = -1;
    ADKEEP(name8("COPY"), keep, dels, count, names, newnames, c.maxsub, c.self, subs, status);
    EXPECT_EQ(status, c.status) << s.listing;
    // For faults only the status is compared.
    if (c.status != 0) return;
    EXPECT_EQ(keep, c.keep);
    EXPECT_EQ(count, static_cast<std::int32_t>(c.names.size()));
    newnames.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(texts(newnames), c.names);
}

// As the case with maxsub 3 and self 2 shows, a sentence without a subscript applies to whichever
// output self names.
INSTANTIATE_TEST_SUITE_P(
    Cases, Adkeep,
    ::testing::Values(
        KeepCase{"FILE = PEOPLE.", 0, 0, 0, {1, 2, 3, 4, 5}, {"A", "B", "C", "D", "E"}},
        // KEEP keeps the listed ones in the listed order.
        KeepCase{"KEEP = D, B.", 0, 0, 0, {4, 2, 0, 0, 0}, {"D", "B"}},
        // DEL alone keeps the others in input order.
        KeepCase{"DEL = B, D.", 0, 0, 0, {1, 3, 5, 0, 0}, {"A", "C", "E"}},
        KeepCase{"KEEP = D, B, C. DEL = B.", 0, 0, 0, {4, 3, 0, 0, 0}, {"D", "C"}},
        // A NEWN name left out keeps the input name.
        KeepCase{"DEL = A. NEWN = P, (3) Q.", 0, 0, 0, {2, 3, 4, 5, 0}, {"P", "C", "Q", "E"}},
        // A sentence for another output is passed over.
        KeepCase{"KEEP(1) = A. KEEP(2) = E, C. NEWN(1) = Z. NEWN(2) = W.", 2, 2, 0, {5, 3, 0, 0, 0}, {"W", "C"}},
        KeepCase{"KEEP = B, A. NEWN = S, T.", 3, 2, 0, {2, 1, 0, 0, 0}, {"S", "T"}},
        // Faults.
        KeepCase{"KEEP(3) = A.", 2, 1, kSubscriptRange, {}, {}}, KeepCase{"KEEP = A, B, A.", 0, 0, 12, {}, {}},
        KeepCase{"DEL = Q.", 0, 0, 10, {}, {}}, KeepCase{"NEWN = P, Q, R, S, T, U.", 0, 0, 9, {}, {}}),
    kit_test::case_names([](const KeepCase& c) { return std::string(c.para); }));

TEST_F(DmRead, AdkeepLeavesOtherOutputsSentencesForTheirCalls) {
    // The unsubscripted DEL = A applies to both outputs. Output 1 keeps A and B less A, leaving B
    // (2), and output 2 keeps C (3), which NEWN(2) renames Z.
    load("/COPY KEEP(1) = A, B. KEEP(2) = C. DEL = A. NEWN(2) = Z.", false);
    const std::vector<Name8> names{name8("A"), name8("B"), name8("C")};
    std::vector<std::int32_t> keep(3), dels(3), subs(2);
    std::vector<Name8> newnames(3);
    std::int32_t count = 0, status = 0;
    ADKEEP(name8("COPY"), keep, dels, count, names, newnames, 2, 1, subs, status);
    EXPECT_EQ(status, 0) << s.listing;
    EXPECT_EQ(keep, (std::vector<std::int32_t>{2, 0, 0}));
    EXPECT_EQ(texts(std::span(newnames).first(1)), (std::vector<std::string>{"B"}));
    // The call for output 2 finds the sentences that the call for output 1 left in place.
    ADKEEP(name8("COPY"), keep, dels, count, names, newnames, 2, 2, subs, status);
    EXPECT_EQ(status, 0) << s.listing;
    EXPECT_EQ(keep, (std::vector<std::int32_t>{3, 0, 0}));
    EXPECT_EQ(texts(std::span(newnames).first(1)), (std::vector<std::string>{"Z"}));
    // The last output has used every sentence.
    const std::string rest = test::Session::stored();
    for (const char* k : {"KEEP", "DEL", "NEWN"}) EXPECT_EQ(rest.find(k), std::string::npos) << rest;
}

TEST_F(DmRead, OnlyTextNoReaderTookIsReportedAtTheParagraphsEnd) {
    // COLOUR is a sentence that no reader takes, so it stays in the paragraph for ADSHAD to
    // report.
    load("/COPY FILE = PEOPLE. RECT = HOUSE. WITH = H3. KEEP = H2, H1. COLOUR = RED. NEWN = Z.");
    // nwith of 4 leaves room for the WITH list to take H3.
    std::int32_t file = 0, rec = 0, ntypes = 0, word4 = 0, nwith = 4, nfound = 0, status = 0;
    std::vector<std::int32_t> list(4), keep(4), dels(4);
    Name8 work{};
    ADFNRN(name8("COPY"), file, rec, ntypes, word4, nwith, nfound, list, work, status);
    ASSERT_EQ(status, 0) << s.listing;
    const std::vector<Name8> names{name8("H1"), name8("H2"), name8("H3"), name8("H4")};
    std::vector<Name8> newnames(4);
    std::int32_t count = 0;
    // No subscripts are used here: maxsub is 0 and subs is an empty span.
    ADKEEP(name8("COPY"), keep, dels, count, names, newnames, 0, 0, {}, status);
    ASSERT_EQ(status, 0) << s.listing;
    // KEEP = H2, H1 orders the output, and the single NEWN name renames the first kept variable,
    // H2, to Z, while H1 keeps its name.
    EXPECT_EQ(texts(std::span(newnames).first(2)), (std::vector<std::string>{"Z", "H1"}));
    std::int32_t mode = 0, answer = 0;
    // At the paragraph's end ADSHAD writes the leftover text into the listing.
    ADSHAD(mode, answer);
    EXPECT_TRUE(s.has("COLOUR = RED")) << s.listing;
    // Text consumed by ADFNRN and ADKEEP is not reported.
    for (const char* k : {"FILE", "RECT", "WITH", "KEEP", "NEWN"}) EXPECT_FALSE(s.has(k)) << s.listing;
}

TEST_F(DmRead, GetnaiReportsASubscriptOutOfRange) {
    load("/COPY KEEP(4) = A.", false);
    const std::vector<Name8> names{name8("A"), name8("B")};
    std::vector<std::int32_t> list(2), subs(3, -1);
    std::int32_t status = 0, sub = 0, nsub = -1, count = -1;
    // The paragraph's KEEP(4) is out of range for this call, whose subs holds three slots.
    GETNAI(name8("COPY"), name8("KEEP"), -3, status, sub, 3, nsub, subs, count, list, names);
    EXPECT_EQ(status, kSubscriptRange);
    EXPECT_TRUE(s.has(" * * * ERROR - SUBSCRIPT FOR KEEP     IN PARAGRAPH COPY     IS OUT OF RANGE.")) << s.listing;
    // On the fault every subscript slot is zeroed, replacing the -1 presets.
    EXPECT_EQ(subs, (std::vector<std::int32_t>{0, 0, 0}));
    // The error raises the recorded highest error level to 3.
    EXPECT_EQ(ctlerr().highest, 3);
}

}  // namespace
}  // namespace zolm::dm
