// Re-running a TRANSFORM paragraph over stored cases: records written as
// the data step writes them, run through the statements, read back from the
// new file; the problem's description after the run; the errors that leave
// everything as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flib/casedata/datastep/intrns.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "trans_session.h"

namespace {

using namespace zolm;
using test::kM;
using test::TransSession;

// A short name for the session's kM. The expectations show A's missing code -9 read back as M
// after a run, and a value beyond a variable's maximum read back as 2 * M.
constexpr float M = kM;

// Mirrors one stored case record as 4-byte words: count, kase, weight w, then one word per value
// in x. A case with four values is a 28-byte record.
struct Case {
    std::int32_t count, kase;
    float w;
    std::vector<float> x;

    // Uses exact float equality, element by element over x, so expected values must match exactly.
    bool operator==(const Case&) const = default;
};

// Lets gtest print a Case when an EXPECT_EQ on case vectors fails.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    os << "{" << c.count << ", " << c.kase << ", " << c.w << ", {";
    for (float v : c.x) os << v << " ";
    return os << "}}";
}

// Appends exactly four bytes in host byte order, so p must point at a 4-byte int32 or float.
void put(std::vector<std::uint8_t>& out, const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + 4);
}

// ASSERT_EQ here returns only from write, not from the calling test, so a failed write shows as a
// test failure and storing goes on.
void write(std::int32_t unit, const Case& c) {
    std::vector<std::uint8_t> r;
    put(r, &c.count);
    put(r, &c.kase);
    put(r, &c.w);
    for (const float& v : c.x) put(r, &v);
    ASSERT_EQ(run_units().write_record(unit, r), 0);
}

// Reads from the unit's current position until read_record returns nonzero. (r.size() - 12) / 4
// gives the value count; a 28-byte record yields four values. Because reading starts where the
// unit stands, the error test rewinds before reading back.
std::vector<Case> read_all(std::int32_t unit) {
    std::vector<Case> out;
    std::vector<std::uint8_t> r;
    while (run_units().read_record(unit, r) == 0) {
        Case c;
        std::memcpy(&c.count, r.data(), 4);
        std::memcpy(&c.kase, r.data() + 4, 4);
        std::memcpy(&c.w, r.data() + 8, 4);
        c.x.resize((r.size() - 12) / 4);
        std::memcpy(c.x.data(), r.data() + 12, c.x.size() * 4);
        out.push_back(c);
    }
    return out;
}

// A problem of the variables A, B, C and X, all in use, with its stored
// cases on a scratch unit.
class Rerun : public ::testing::Test {
protected:
    // Variable A has missing code -9; B, C and X have M as their code. X alone has a maximum of
    // 100, and every minimum is -2 * M. All four counts in problm() are 4, and FLSOPN stores the
    // scratch unit's number in unit.
    Rerun() {
        workspace_startup(false, kWorkspaceWords, {}, {});
        FLINIT(kStandardUnits, 21);
        ws::assign(ws::VNAM, std::vector<Name8>{name8("A"), name8("B"), name8(""), name8("X")});
        ws::assign(ws::XMIS, std::vector<float>{-9, M, M, M});
        ws::assign(ws::XMAX, std::vector<float>{2 * M, 2 * M, 2 * M, 100});
        ws::assign(ws::XMIN, std::vector<float>{-2 * M, -2 * M, -2 * M, -2 * M});
        ws::assign(ws::VUSE, std::vector<std::int32_t>{1, 2, 3, 4});
        ws::assign(ws::TIND, std::vector<std::int32_t>{0, 0, 0, 0});
        auto& pr = problm();
        pr.ninput = pr.ntotal = pr.ncasev = pr.nuse = 4;
        FLSOPN(1, unit);
    }
    // Resets the library so the next test starts from an empty workspace and unit table.
    ~Rerun() override { reset_library(); }

    void store(const std::vector<Case>& cases) {
        for (const Case& c : cases) write(unit, c);
    }

    // Loads the paragraph and runs it; nv is the values per record.
    void rerun(const std::string& statements, std::int32_t nv = 4, std::int32_t der = 0, std::int32_t jder = 0) {
        // The paragraph is fed and loaded before the listing is cleared, so the listing then holds
        // only what INTRNS writes.
        s.feed("/TRANSFORM " + statements + "\n/END\n");
        test::Session::load();
        s.listing.clear();
        // INTRNS takes unit and nv through these members, so a test can see whether the unit
        // changed to a new file and how many values a record now has.
        this->nv = nv;
        INTRNS(unit, der, this->nv, jder);
    }

    TransSession s;
    // unit stays -1 until FLSOPN opens the scratch file.
    std::int32_t unit = -1, nv = 0;
};

TEST_F(Rerun, ValuesChangeAndTheLayoutStays) {
    store({{0, 1, 1, {1, 2, 3, 4}}, {1, -2, 0, {5, M, 7, 8}}, {0, 3, 2, {9, 10, 11, 12}}, {0, 0, -100, {0, 0, 0, 0}}});
    const std::int32_t before = unit;
    // Traced: case 1 gets B = 2 * 2 = 4 and its third value -9. Case 3 gets B = 20 and weight USE
    // = 9 / 3 = 3. Case 2 keeps B at M, and the end record (kase 0, weight -100) is passed through
    // unchanged.
    rerun("B = B * 2. IF (KASE EQ 3) THEN USE = A / 3. IF (KASE EQ 1) THEN X(3) = -9.");
    // A successful run leaves unit pointing at a different file, while nv stays 4 because no
    // variable was added.
    EXPECT_NE(unit, before);
    EXPECT_EQ(nv, 4);
    EXPECT_EQ(read_all(unit), (std::vector<Case>{{0, 1, 1, {1, 4, -9, 4}},
                                                 {1, -2, 0, {5, M, 7, 8}},  // weight 0: its count kept
                                                 {0, 3, 3, {9, 20, 11, 12}},
                                                 {0, 0, -100, {0, 0, 0, 0}}}));
    EXPECT_EQ(problm().ntotal, 4);
    EXPECT_EQ(ws::blanked_names(ws::VNAM)[2], name8(""));
}

TEST_F(Rerun, NewVariablesFollowTheCaseVector) {
    // Values after the case vector travel behind the new variables.
    store({{0, 1, 1, {1, 2, 3, 150, 77}}, {0, 2, 1, {-9, 2, M, 4, 78}}});
    ws::assign(ws::INTS, std::vector<std::int32_t>{0, 0, -40, 0, 0, 0});
    // Traced: case 1 gives Y = 1 + 2 = 3 and Z = 150, and X's 150, above its maximum of 100, is
    // then written as 2 * M. Case 2 gives Y = -9 + 2 = -7 before A's code turns into M. The fifth
    // values 77 and 78 move behind Y and Z, so nv grows from 5 to 7.
    rerun("Y = A + B. Z = X.", 5);
    EXPECT_EQ(nv, 7);
    // MISSING and MAXIMUM apply after the statements; C does not count as a
    // missing value (printed as characters).
    EXPECT_EQ(read_all(unit), (std::vector<Case>{{1, 1, 1, {1, 2, 3, 2 * M, 3, 150, 77}},
                                                 {1, 2, 1, {M, 2, M, 4, -7, 4, 78}},
                                                 {0, 0, -100, {0, 0, 0, 0, 0, 0, 0}}}));
    const auto& pr = problm();
    EXPECT_EQ(pr.ntotal, 6);
    EXPECT_EQ(pr.nuse, 6);
    EXPECT_EQ(pr.ncasev, 6);
    const auto vnam = ws::blanked_names(ws::VNAM);
    ASSERT_EQ(vnam.size(), 6u);
    EXPECT_EQ(name_view(vnam[2]), "X(3)");
    EXPECT_EQ(name_view(vnam[4]), "Y");
    EXPECT_EQ(name_view(vnam[5]), "Z");
    EXPECT_EQ(ws::floats(ws::XMIS), (std::vector<float>{-9, M, M, M, M, M}));
    EXPECT_EQ(ws::floats(ws::XMAX), (std::vector<float>{2 * M, 2 * M, 2 * M, 100, 2 * M, 2 * M}));
    EXPECT_EQ(ws::floats(ws::XMIN)[5], -2 * M);
    EXPECT_EQ(ws::ints(ws::VUSE), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    // The expectations give both new variables the value 6 in TIND and copy the defaults M, 2 * M
    // and -2 * M into their limits.
    EXPECT_EQ(ws::ints(ws::TIND), (std::vector<std::int32_t>{0, 0, 0, 0, 6, 6}));
}

TEST_F(Rerun, NewVariablesStartMissingAndCarryOverUnlessReset) {
    store({{0, 1, 1, {1, 0, 0, 0}}, {0, 2, 1, {2, 0, 0, 0}}});
    // Without the reset, case 2 (A = 2) does not assign Y and keeps case 1's 5. With the reset, Y
    // starts at M again.
    probop().reset_each_case = false;
    rerun("IF (A EQ 1) THEN Y = 5.");
    auto cases = read_all(unit);
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[1].x[4], 5.0f);
    // Closing and reopening the units, then setting the counts back to 4, gives the second run a
    // fresh scratch file; the first run had raised the counts to 5.
    FLCLSA();
    FLINIT(kStandardUnits, 21);
    problm().ntotal = problm().ncasev = problm().nuse = 4;
    FLSOPN(1, unit);
    store({{0, 1, 1, {1, 0, 0, 0}}, {0, 2, 1, {2, 0, 0, 0}}});
    probop().reset_each_case = true;
    rerun("IF (A EQ 1) THEN Y = 5.");
    cases = read_all(unit);
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[1].x[4], M);
}

TEST_F(Rerun, EndRecordStopsTheRun) {
    // The case after the end record (kase 9) is not carried to the new file.
    store({{0, 1, 1, {1, 2, 3, 4}}, {0, 0, -100, {0, 0, 0, 0}}, {0, 9, 1, {9, 9, 9, 9}}});
    rerun("A = 0.");
    EXPECT_EQ(read_all(unit), (std::vector<Case>{{0, 1, 1, {0, 2, 3, 4}}, {0, 0, -100, {0, 0, 0, 0}}}));
}

TEST_F(Rerun, DerivedVariablesComeFromTheirFile) {
    store({{0, 1, 1, {1, 2, 3, 4}}, {0, 2, 1, {5, 6, 7, 8}}});
    std::int32_t der = -1;
    FLSOPN(1, der);
    // One record per case: the values of the derived variables.
    for (const std::vector<float>& r : {std::vector<float>{10, 20, 30}, std::vector<float>{40, 50, 60}}) {
        std::vector<std::uint8_t> b;
        for (const float& v : r) put(b, &v);
        ASSERT_EQ(run_units().write_record(der, b), 0);
    }
    constexpr std::int32_t kDer = ws::TEMP;  // holds the derived names here
    ws::assign(kDer, std::vector<Name8>{name8("D1"), name8("D2"), name8("D3")});
    // Traced: A = 20 + 10 = 30 and 50 + 40 = 90, and Y copies D2. The derived names do not join
    // VNAM, which grows only by Y to 5 names.
    rerun("A = D2 + D1. Y = D2.", 4, der, kDer);
    EXPECT_EQ(
        read_all(unit),
        (std::vector<Case>{{0, 1, 1, {30, 2, 3, 4, 20}}, {0, 2, 1, {90, 6, 7, 8, 50}}, {0, 0, -100, {0, 0, 0, 0, 0}}}));
    const auto vnam = ws::blanked_names(ws::VNAM);
    ASSERT_EQ(vnam.size(), 5u);
    EXPECT_EQ(name_view(vnam[4]), "Y");
}

TEST_F(Rerun, ErrorsLeaveTheStoredCases) {
    const std::vector<Case> cases{{0, 1, 1, {1, 2, 3, 4}}, {0, 2, 1, {5, 6, 7, 8}}};
    store(cases);
    const std::int32_t before = unit;
    struct Row {
        const char* statements;
        const char* message;
    };
    constexpr std::int32_t kDer = ws::TEMP;  // holds the derived names here
    ws::assign(kDer, std::vector<Name8>{name8("D1")});
    for (const Row r :
         {Row{"X = = 1.", "X = = 1."},
          Row{"A = D1.", "DERIVED VARIABLES ARE USED IN TRANSFORMATIONS, BUT THEY ARE NOT STORED ON A FILE."}}) {
        // With der 0 there is no derived file, so a statement naming D1 is refused just as the
        // syntax error is. Each refusal leaves unit, nv, the counts and the names as they were.
        rerun(r.statements, 4, 0, kDer);
        EXPECT_EQ(unit, before) << r.statements;
        EXPECT_EQ(nv, 4);
        EXPECT_NE(s.listing.find(r.message), std::string::npos) << s.listing;
        EXPECT_EQ(problm().ntotal, 4);
        EXPECT_EQ(ws::blanked_names(ws::VNAM).size(), 4u);
    }
    // A record cut short.
    std::vector<std::uint8_t> cut(20, 0);
    ASSERT_EQ(run_units().write_record(unit, cut), 0);
    rerun("Y = A.");
    EXPECT_EQ(unit, before);
    EXPECT_NE(s.listing.find("THE STORED CASES ARE DAMAGED AT RECORD 3."), std::string::npos) << s.listing;
    EXPECT_EQ(problm().ntotal, 4);
    EXPECT_EQ(ws::blanked_names(ws::VNAM).size(), 4u);
    run_units().rewind(unit);
    auto back = read_all(unit);
    back.pop_back();
    EXPECT_EQ(back, cases);
}

// INTRAN's records: words 1-2 a head, the case vector A, B, C, X in words
// 3-6, trailing words 7-10 with the weight in word 9.
std::vector<std::uint32_t> words(std::initializer_list<float> head, std::initializer_list<float> x,
                                 std::initializer_list<float> tail) {
    // The bits of each float are copied so that records compare word for word, with integer words
    // compared exactly.
    std::vector<std::uint32_t> r;
    for (const auto& part : {head, x, tail})
        for (const float v : part) {
            std::uint32_t u;
            std::memcpy(&u, &v, 4);
            r.push_back(u);
        }
    return r;
}

std::vector<std::vector<std::uint32_t>> read_words(std::int32_t unit) {
    std::vector<std::vector<std::uint32_t>> out;
    std::vector<std::uint8_t> r;
    while (run_units().read_record(unit, r) == 0) {
        // Any bytes past the last full 4-byte word of a record are left out.
        std::vector<std::uint32_t> w(r.size() / 4);
        std::memcpy(w.data(), r.data(), w.size() * 4);
        out.push_back(w);
    }
    return out;
}

class RerunWords : public Rerun {
protected:
    void store_words(const std::vector<std::vector<std::uint32_t>>& records) {
        for (const auto& rec : records) {
            std::vector<std::uint8_t> b(rec.size() * 4);
            std::memcpy(b.data(), rec.data(), b.size());
            ASSERT_EQ(run_units().write_record(unit, b), 0);
        }
    }
    // INTRAN reads and updates nv and iwt through the members, so a test can check the grown
    // record length and the weight's new word. answer starts at -7 so that the test can tell
    // whether INTRAN changed it.
    void rerun_words(const std::string& statements, std::int32_t nvw, std::int32_t ifirst, std::int32_t iwt) {
        s.feed("/TRANSFORM " + statements + "\n/END\n");
        test::Session::load();
        s.listing.clear();
        nv = nvw;
        this->iwt = iwt;
        INTRAN(unit, nv, ifirst, this->iwt, answer);
    }
    std::int32_t iwt = 0, answer = -7;
};

TEST_F(RerunWords, NewVariablesMoveTheTrailingWordsAndTheWeight) {
    store_words({words({71, 72}, {1, 2, 3, 4}, {81, 82, 2, 84}), words({73, 74}, {5, 6, 7, 8}, {85, 86, 1, 88})});
    // Y and Z go in after the case vector at words 7-8. The trailing words shift by two, so nv
    // goes from 10 to 12 and the weight moves from word 9 to 11. Traced for case 2: Y = 5 + 6 =
    // 11, Z = 8, and USE = 4 becomes its weight.
    rerun_words("Y = A + B. Z = X. IF (KASE EQ 2) THEN USE = 4.", 10, 3, 9);
    EXPECT_EQ(nv, 12);
    EXPECT_EQ(iwt, 11);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(read_words(unit),
              (std::vector<std::vector<std::uint32_t>>{words({71, 72}, {1, 2, 3, 4, 3, 4}, {81, 82, 2, 84}),
                                                       words({73, 74}, {5, 6, 7, 8, 11, 8}, {85, 86, 4, 88})}));
    EXPECT_EQ(problm().ntotal, 6);
    EXPECT_EQ(name_view(ws::blanked_names(ws::VNAM)[4]), "Y");
}

TEST_F(RerunWords, IntegerWeightIsTruncatedAndStaysInPlace) {
    // The weight before the case vector (word 1, an integer) does not move.
    std::vector<std::uint32_t> rec = words({0, 72}, {1, 2, 3, 4}, {});
    // Word 1 holds the integer 3, not a float's bits.
    rec[0] = 3;
    store_words({rec});
    // With iwt -1 the weight stays in word 1, and USE = 2.7 is stored there as the integer 2.
    rerun_words("USE = 2.7. Y = 1.", 6, 3, -1);
    EXPECT_EQ(iwt, -1);
    EXPECT_EQ(nv, 7);
    const auto out = read_words(unit);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], 2u);
}

TEST_F(RerunWords, RecordsThatDoNotFitAreRefused) {
    store_words({words({71, 72}, {1, 2, 3, 4}, {})});
    const std::int32_t before = unit;
    // The case vector would end past word 6; the error decision of a batch
    // run then ends it.
    EXPECT_THROW(rerun_words("Y = A.", 6, 4, 1), StopRun);
    EXPECT_EQ(unit, before);
    EXPECT_EQ(nv, 6);
    EXPECT_EQ(problm().ntotal, 4);
    EXPECT_TRUE(s.has("THE STORED CASE RECORDS DO NOT HOLD THE CASE VECTOR AND THE WEIGHT APART.")) << s.listing;
}

}  // namespace
