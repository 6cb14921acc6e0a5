// Blocks decoded once run case after case exactly as the word-by-word run:
// the same values bit for bit, the same weight and the same listing, in
// both run-times; a plan follows its code words when they change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "trans_session.h"

namespace {

using namespace zolm;
using test::kM;
using test::TransSession;

constexpr float M = kM;

struct Outcome {
    std::vector<float> x;
    std::vector<double> xd;
    float w = 0, wd = 0;
    std::string listing;
};

// How the grid's cases run: word by word, by plans, or the 32-bit values
// through one TransRun over all the cases.
enum class Way { words, plans, prepared };

// Runs the statements on every case of the grid in both run-times; work
// values carry from case to case as in a real run. Straight: the block is
// one a plan takes. Wide: the block's constants are kept as 64-bit reals.
std::vector<Outcome> run_grid(const std::string& statements, Way way, bool straight = true, bool wide = false) {
    TransSession s;
    problm().add_count = 0;  // new names are work values
    if (wide) {
        workspace_startup(false, kWorkspaceWords, {}, {});
        RETYPE(-21, 3);
    }
    if (!s.load(statements)) return {};
    const bool plans = way != Way::words;
    tranwk().plans = plans;
    TransRun run;
    const std::vector<float> values{0, 1, -1, 0.5f, 2, -3.25f, 1e30f, M, 2 * M, -2 * M};
    std::vector<Outcome> out;
    std::int32_t kase = 0;
    for (float a : values) {
        for (float b : values) {
            Outcome o;
            o.x = {a, b, a - b, -99};
            o.w = 1.5f;
            if (way == Way::prepared) {
                run.run(o.x, ++kase, o.w);
            } else {
                TRANS(o.x, ++kase, 0, o.w, 1);
            }
            o.xd = {a, b, static_cast<double>(a) - b, -99};
            o.wd = 2.0f;
            TRANT(o.xd, kase, 0, o.wd, 1);
            o.listing = s.listing;
            s.listing.clear();
            out.push_back(std::move(o));
        }
    }
    if (straight) {
        EXPECT_EQ(tranwk().block[0].plan.usable, plans) << statements;
    }
    EXPECT_EQ(tranbk().entry[0].double_precision, wide) << statements;
    return out;
}

// The two runs of a block's grid give the same values bit for bit, the same
// weights and the same listing.
void expect_same(const std::vector<Outcome>& one, const std::vector<Outcome>& other, const char* block) {
    ASSERT_EQ(one.size(), 100u) << block;
    ASSERT_EQ(other.size(), 100u) << block;
    for (std::size_t i = 0; i < one.size(); ++i) {
        const Outcome &p = one[i], &q = other[i];
        EXPECT_EQ(std::memcmp(p.x.data(), q.x.data(), p.x.size() * sizeof(float)), 0) << block << " case " << i + 1;
        EXPECT_EQ(std::memcmp(p.xd.data(), q.xd.data(), p.xd.size() * sizeof(double)), 0) << block << " case " << i + 1;
        EXPECT_EQ(p.w, q.w) << block << " case " << i + 1;
        EXPECT_EQ(p.wd, q.wd) << block << " case " << i + 1;
        EXPECT_EQ(p.listing, q.listing) << block << " case " << i + 1;
    }
}

TEST(TransPlan, StraightBlocksRunAsWordByWord) {
    const char* blocks[] = {
        "X = A + B. C = A * B - C / 100.",
        "X = A + B + C - 1. C = (A + 1) GT TOOBIG. B = (A - 1) EQ XMIS.",
        "X = A / B. C = A ** B.",
        "X = A MOD B. C = -A.",
        "X = SQRT(ABS(A)) + LOG(ABS(B) + 1). C = LN(A).",
        "X = EXP(A) + SIN(B) + COS(A) + TAN(B) + ATAN(A) + ASIN(B) + ACOS(A) + INT(B) + SIGN(A).",
        "X = A LT B. C = A GE XMIS.",
        "X = TOOBIG GT A. C = A EQ TOOSMALL.",
        "X = A EQ B. C = A NE B.",
        "X = A AND B. C = 1.",
        "X = (A GT 0) OR (B LT 0). C = NOT (A EQ B).",
        "X = NOT A.",
        "WA = A + 1. X = WA * 2. C = WA - KASE.",
        "CNT = CNT + 1. X = CNT.",
        "USE = A. X = 1.",
        "X = A. USE = XMIS.",
        "X = SQRT(ABS(A)). C = -(A - B). B = LOG(B). USE = ABS(A).",
    };
    for (const char* b : blocks) expect_same(run_grid(b, Way::plans), run_grid(b, Way::words), b);
}

// A target's own value read by an operator stays on the stack: the plan
// drops only values that are pushed and popped unread.
TEST(TransPlan, TargetValueReadByAnOperatorStays) {
    // X = X + A, then the assignment stores B (the top) into X; C = X.
    const std::vector<std::int32_t> code{-16004, -4, -1, 1, -2, 38, -16003, -4, 38};
    std::vector<float> results[2];
    for (const bool plans : {true, false}) {
        TransSession s;
        ASSERT_TRUE(s.load("X = A + B. C = X."));
        auto& e = tranbk().entry[0];
        e.code = code;
        e.ncode = static_cast<std::int32_t>(code.size());
        tranwk().plans = plans;
        std::vector<float> x{2, 3, 0, 10};
        EXPECT_EQ(s.run(x), 1.0f) << s.listing;
        EXPECT_EQ(tranwk().block[0].plan.usable, plans);
        results[plans ? 0 : 1] = x;
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[1], (std::vector<float>{2, 3, 3, 3}));
}

// Code words changed in place, without a new compile, are decoded afresh;
// words that no longer fit the block reach the word-by-word run, which
// reports them.
TEST(TransPlan, FollowsItsCodeWords) {
    TransSession s;
    ASSERT_TRUE(s.load("X = A + B."));
    std::vector<float> x{5, 3, 0, 0};
    s.run(x);
    EXPECT_EQ(x[3], 8.0f);
    ASSERT_TRUE(tranwk().block[0].plan.usable);
    auto& e = tranbk().entry[0];
    const auto add = std::find(e.code.begin(), e.code.end(), 1);
    ASSERT_NE(add, e.code.end());
    *add = 3;  // the same statement with * in place of +
    s.run(x);
    EXPECT_EQ(x[3], 15.0f);
    *add = 1;
    e.code[1] = -5;  // a variable beyond the case
    float w = 1;
    pcunits().errlev() = 5;
    TRANS(x, 1, 0, w, 1);
    EXPECT_EQ(w, -100.0f);
    EXPECT_NE(s.listing.find("DO NOT FIT THEIR BLOCK"), std::string::npos) << s.listing;
}

}  // namespace

namespace {

// A block made ready once runs every case as TRANS does, with TRANT run on
// the block between its cases: work values carry from case to case, the
// weight and deletions come back, notes are listed; a block the plan
// cannot take runs word by word. The same with the constants held as
// 64-bit reals.
TEST(TransRun, RunsEachCaseAsTrans) {
    // Many steps, and a case ended by the last of them.
    std::string many;
    for (int i = 0; i < 20; ++i) many += "X = X + A. C = C * 0.5 + B. ";
    many += "B = KASE + 1. X = A AND B.";
    // Plain steps two by two, past the pauses of a long chain.
    std::string plain;
    for (int i = 0; i < 25; ++i) plain += "X = A + B. C = X * 2. X = C - A. C = ABS(X). ";
    plain += "B = A / 2.";
    const std::string blocks[] = {
        "X = A + B. C = A ** 2 - B / A.",
        "X = A ** 3. C = (A + B) ** 4. B = 2 ** A.",
        "CNT = CNT + 1. X = CNT * A. C = LOG(ABS(B) + 1).",
        "USE = A. X = SQRT(B).",
        "X = A AND B.",
        "IF (A GT 0) THEN X = 1. C = KASE.",
        // Second operands that are constants, beside codes and reserved constants.
        "X = A GT 0. C = (A EQ 2) + (A NE 0) + (A LE 1.5) * 2. B = A / 4 + A MOD 3 - (A LT -1).",
        "X = XMIS EQ 2. C = (TOOBIG GT 1) + (A GE 0.5) + (A AND 1) + (B OR 0).",
        many,
        // Plain steps run two at a time, a quotient by zero first or second.
        "X = A. C = B. B = A - 3. X = C + 1.5. C = A * B.",
        "X = A / 0. C = B / 0. B = ABS(A). X = C / 4.",
        "X = A + B. C = A / 0. B = B * 0.5. X = B - XMIS.",
        plain,
    };
    for (const bool wide : {false, true}) {
        for (const std::string& b : blocks) {
            const bool straight = b.find("IF") == std::string::npos;
            expect_same(run_grid(b, Way::prepared, false, wide), run_grid(b, Way::plans, straight, wide), b.c_str());
        }
    }
}

// Every base beside every second value, through one TransRun and word by
// word: the same values bit for bit, weights and listing. The bases cover
// every binary exponent of a float (zero, subnormals, infinities and NaNs
// included) with five fractions and both signs, and the codes.
std::vector<Outcome> run_bases(const std::string& statements, bool prepared) {
    TransSession s;
    problm().add_count = 0;
    if (!s.load(statements)) return {};
    tranwk().plans = prepared;
    std::vector<float> bases{M, 2 * M, -2 * M};
    for (std::uint32_t field = 0; field < 256; ++field) {
        for (const std::uint32_t fraction : {0u, 1u, 0x400000u, 0x7fffffu, 0x123457u}) {
            for (const std::uint32_t sign : {0u, 0x80000000u}) {
                const std::uint32_t bits = sign | field << 23 | fraction;
                float v;
                std::memcpy(&v, &bits, sizeof v);
                bases.push_back(v);
            }
        }
    }
    TransRun run;
    std::vector<Outcome> out;
    std::int32_t kase = 0;
    for (const float b : {2.0f, 0.0f, -1.0f, 0.5f, 1.0f, M}) {
        for (const float a : bases) {
            Outcome o;
            o.x = {a, b, -a, 7};
            o.w = 1.5f;
            if (prepared) {
                run.run(o.x, ++kase, o.w);
            } else {
                TRANS(o.x, ++kase, 0, o.w, 1);
            }
            o.listing = s.listing;
            s.listing.clear();
            out.push_back(std::move(o));
        }
    }
    return out;
}

// Whole powers by a constant, sums and differences, ABS and unary minus
// taken into the step after them, and the steps whose rare way is a note
// or a deleted case.
TEST(TransRun, StepsMatchTheWordByWordRunOverEveryExponent) {
    const char* blocks[] = {
        "X = A ** 2. C = (A + B) ** 2. WA = A ** 3. B = WA + A ** 64. WB = C ** 5 + A ** 1.",
        "X = SQRT(ABS(A)) + LOG(ABS(B) + 1). C = LN(ABS(A) - B). WA = -A. B = SQRT(-(A)) - A.",
        "X = ABS(A) * B. C = -A / B. WA = INT(ABS(A) MOD B). B = EXP(ABS(A) + B) - ABS(A) GT B.",
        "X = A - B. C = A + 1. WA = (A + B) - C. B = (B - 2) + A.",
        "X = A / B. C = A MOD B. WA = SQRT(A). WB = INT(B + A). B = A / 4.",
        "X = A AND B. C = (A EQ 0) OR B. WA = (A GT 0) AND (B LT 1). B = B OR 0.",
    };
    for (const char* b : blocks) {
        const auto prepared = run_bases(b, true);
        const auto words = run_bases(b, false);
        ASSERT_EQ(prepared.size(), words.size()) << b;
        ASSERT_FALSE(words.empty()) << b;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const Outcome &p = prepared[i], &q = words[i];
            ASSERT_EQ(std::memcmp(p.x.data(), q.x.data(), p.x.size() * sizeof(float)), 0)
                << b << " case " << i + 1 << ": " << q.x[0] << " " << q.x[1];
            ASSERT_EQ(p.w, q.w) << b << " case " << i + 1;
            ASSERT_EQ(p.listing, q.listing) << b << " case " << i + 1;
        }
    }
}

// A new compile, a longer case or cleared work values between two cases
// make the run take the block afresh, as TRANS does.
std::vector<std::vector<float>> changes(bool prepared) {
    TransSession s;
    problm().add_count = 0;
    EXPECT_TRUE(s.load("WA = WA * 1. X = WA. WA = A + B."));
    TransRun run;
    std::vector<std::vector<float>> seen;
    float w = 1;
    auto once = [&](std::vector<float> x, std::int32_t kase) {
        if (prepared) {
            run.run(x, kase, w);
        } else {
            TRANS(x, kase, 0, w, 1);
        }
        seen.push_back(x);
    };
    once({5, 3, 0, 0}, 1);
    once({5, 3, 0, 0}, 2);
    trans_clear_work(1);
    once({5, 3, 0, 0}, 3);
    once({5, 3, 0, 0}, 4);
    EXPECT_TRUE(s.load("X = A * B."));
    ++tranbk().entry[0].generation;
    once({5, 3, 0, 0}, 5);
    once({2, 4, 0, 0, 9}, 6);
    return seen;
}

TEST(TransRun, TakesTheBlockAfreshAfterChanges) {
    const auto prepared = changes(true);
    const auto direct = changes(false);
    EXPECT_EQ(prepared, direct);
    ASSERT_EQ(direct.size(), 6u);
    EXPECT_EQ(direct[1][3], 8.0f);
    EXPECT_EQ(direct[2][3], M);  // the work value missing again
    EXPECT_EQ(direct[4][3], 15.0f);
    EXPECT_EQ(direct[5], (std::vector<float>{2, 4, 0, 8, 9}));
}

}  // namespace

namespace {

// The grid's cases, or the bases', with the block's plan evaluated apart
// from the run on a thread of its own, each case's values taken from there
// where it gave them, else run: nv, the variables read for the case.
std::vector<Outcome> run_apart(const std::string& statements, std::vector<std::vector<float>> cases, std::size_t& taken,
                               bool wide = false) {
    TransSession s;
    problm().add_count = 0;
    if (wide) {
        workspace_startup(false, kWorkspaceWords, {}, {});
        RETYPE(-21, 3);
    }
    if (!s.load(statements)) return {};
    tranwk().plans = true;
    TransRun run;
    std::vector<Outcome> out;
    // The first case makes the run ready; the run's cases are held in one
    // place, as the data step holds them.
    std::vector<float> x = cases.front();
    Outcome first;
    first.w = 1.0f;
    run.run(x, 1, first.w);
    first.x = x;
    first.listing = s.listing;
    s.listing.clear();
    out.push_back(first);
    const auto ahead = run.ahead(x, 4);
    EXPECT_NE(ahead, nullptr) << statements;
    if (!ahead) return {};
    // Evaluated on another thread, all before the run takes any.
    const std::size_t n = ahead->targets().size();
    std::vector<std::byte> results(cases.size() * 4 * n);
    std::vector<char> found(cases.size(), 0);
    std::thread([&] {
        for (std::size_t i = 1; i < cases.size(); ++i)
            found[i] =
                ahead->evaluate(reinterpret_cast<const std::byte*>(cases[i].data()), 4, results.data() + i * 4 * n);
    }).join();
    taken = 0;
    for (std::size_t i = 1; i < cases.size(); ++i) {
        Outcome o;
        x = cases[i];
        float w = 1.0f;
        const auto kase = static_cast<std::int32_t>(i + 1);
        if (found[i] != 0 && run.take(x, kase, w, *ahead, results.data() + i * 4 * n)) {
            ++taken;
        } else {
            run.run(x, kase, w);
        }
        o.x = x;
        o.w = w;
        o.listing = s.listing;
        s.listing.clear();
        out.push_back(std::move(o));
    }
    return out;
}

// The same cases word by word.
std::vector<Outcome> run_words(const std::string& statements, const std::vector<std::vector<float>>& cases,
                               bool wide = false) {
    TransSession s;
    problm().add_count = 0;
    if (wide) {
        workspace_startup(false, kWorkspaceWords, {}, {});
        RETYPE(-21, 3);
    }
    if (!s.load(statements)) return {};
    tranwk().plans = false;
    std::vector<Outcome> out;
    std::int32_t kase = 0;
    for (const auto& c : cases) {
        Outcome o;
        o.x = c;
        o.w = 1.0f;
        TRANS(o.x, ++kase, 0, o.w, 1);
        o.listing = s.listing;
        s.listing.clear();
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<std::vector<float>> grid_and_bases() {
    std::vector<float> values{0, 1, -1, 0.5f, 2, -3.25f, 1e30f, M, 2 * M, -2 * M, 100, 1e-30f};
    for (std::uint32_t field = 0; field < 256; field += 3) {
        for (const std::uint32_t bits : {field << 23 | 0x123457u, 0x80000000u | field << 23 | 0x400000u}) {
            float v;
            std::memcpy(&v, &bits, sizeof v);
            values.push_back(v);
        }
    }
    std::vector<std::vector<float>> cases;
    for (const float a : values)
        for (const float b : {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, M, -2 * M, 1e30f, 3.0f})
            cases.push_back({a, b, a - b, -99});
    return cases;
}

// Blocks whose cases follow from the values read alone, evaluated apart
// from the run, on another thread: every case's values bit for bit, its
// weight and its notes are what the word-by-word run gives; a case whose
// step would give a note or delete it is run, and says so as the run does.
TEST(TransAhead, CasesEvaluatedApartAreWhatTheRunGives) {
    const char* blocks[] = {
        "X = A + B. C = A * B - C / 100.",
        "X = SQRT(ABS(A)) + LOG(ABS(B) + 1). C = LN(A). B = LOG(B).",
        "X = A / B. C = A ** B. B = A MOD B.",
        "X = A ** 2. C = (A + B) ** 2. B = C ** 5 + A ** 64 - 2 ** A.",
        "X = EXP(A) + SIN(B) + COS(A) + TAN(B) + ATAN(A) + ASIN(B) + ACOS(A) + INT(B) + SIGN(A).",
        "X = A LT B. C = A GE XMIS. B = (A - 1) EQ XMIS.",
        "X = TOOBIG GT A. C = A EQ TOOSMALL.",
        "X = A AND B. C = (A EQ 0) OR B.",
        "X = (A GT 0) OR (B LT 0). C = NOT (A EQ B). B = NOT A.",
        "X = -(A - B). C = ABS(A) * B. B = -A / B.",
    };
    const auto cases = grid_and_bases();
    for (const bool wide : {false, true}) {
        for (const char* b : blocks) {
            SCOPED_TRACE(std::string(b) + (wide ? " (wide)" : ""));
            std::size_t taken = 0;
            const auto apart = run_apart(b, cases, taken, wide);
            const auto words = run_words(b, cases, wide);
            ASSERT_EQ(apart.size(), cases.size());
            ASSERT_EQ(words.size(), cases.size());
            // Cases are taken from the values found apart.
            EXPECT_GT(taken, 0u);
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const Outcome &p = apart[i], &q = words[i];
                ASSERT_EQ(std::memcmp(p.x.data(), q.x.data(), p.x.size() * sizeof(float)), 0)
                    << "case " << i + 1 << ": " << cases[i][0] << " " << cases[i][1];
                ASSERT_EQ(p.w, q.w) << "case " << i + 1;
                ASSERT_EQ(p.listing, q.listing) << "case " << i + 1;
            }
        }
    }
}

// Only a block whose every value comes from the case's values read (nv of
// them) and the values it set before is evaluated apart.
TEST(TransAhead, OnlyBlocksOfTheValuesReadAreEvaluatedApart) {
    struct Row {
        const char* block;
        std::int32_t nv;
        std::vector<std::int32_t> targets;  // empty: not evaluated apart
    };
    const Row rows[] = {
        {"X = A + B. C = X * 2.", 2, {3, 2}}, {"C = X * 2. X = A + B.", 2, {}},  // X read before it is set
        {"C = X * 2. X = A + B.", 4, {2, 3}}, {"X = A. X = X + B.", 2, {3}},    {"X = KASE.", 4, {}},
        {"USE = A. X = 1.", 4, {}},           {"WA = A + 1. X = WA.", 4, {}},  // a work value
        {"IF (A GT 0) THEN X = 1.", 4, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.block);
        TransSession s;
        problm().add_count = 0;
        ASSERT_TRUE(s.load(r.block));
        TransRun run;
        std::vector<float> x{1, 2, 3, 4};
        float w = 1.0f;
        run.run(x, 1, w);
        const auto ahead = run.ahead(x, r.nv);
        if (r.targets.empty()) {
            EXPECT_EQ(ahead, nullptr);
        } else {
            ASSERT_NE(ahead, nullptr);
            EXPECT_EQ(std::vector<std::int32_t>(ahead->targets().begin(), ahead->targets().end()), r.targets);
        }
    }
}

}  // namespace
