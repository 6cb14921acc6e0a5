// The interpreter of compiled transformations: one pass over the block's
// code words with a value stack, for values of 32 bits (TRANS) or 64 bits
// (TRANT). The block's constants may be held in 4-byte or 8-byte slots,
// whichever the compiler chose; both run-times read either.
#include "flib/casedata/transform/trans.h"
#include "flib/runtime/base/missing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "flib/casedata/transform/random.h"
#include "flib/casedata/transform/trans_detail.h"
#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trprob.h"
#include "flib/casedata/transform/trsort.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/trwords.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

using namespace trwords;
namespace td = transdetail;

constexpr std::int32_t kMaxLevel = 21;
constexpr std::int32_t kFirstWritable = kReservedNames + 1;  // work values the list write-backs may store
constexpr double kIntLimit = 1.0e9;
constexpr float kEndOfData = -100.0f;
constexpr float kDeletedWeight = static_cast<float>(kOmit - kDelete);  // -1, as a DELETE list gives

// The list functions for each value width.
float f_date(std::span<const float> x, std::int32_t n, std::int32_t k) { return TRDATE(x, n, k); }
double f_date(std::span<const double> x, std::int32_t n, std::int32_t k) { return TRDATD(x, n, k); }
float f_stat(std::span<const float> x, std::int32_t n, std::int32_t k) { return TRSTAT(x, n, k); }
double f_stat(std::span<const double> x, std::int32_t n, std::int32_t k) { return TRSTAD(x, n, k); }
float f_medi(std::span<float> x, std::int32_t n, std::int32_t k) { return TRMEDI(x, n, k); }
double f_medi(std::span<double> x, std::int32_t n, std::int32_t k) { return TRMEDD(x, n, k); }
float f_trnd(std::span<const float> x, std::int32_t n, std::int32_t k) { return TRTRND(x, n, k); }
double f_trnd(std::span<const double> x, std::int32_t n, std::int32_t k) { return TRTRDD(x, n, k); }
float f_area(std::span<float> x, std::int32_t n, std::int32_t k) { return TRAREA(x, n, k); }
double f_area(std::span<double> x, std::int32_t n, std::int32_t k) { return TRARED(x, n, k); }
float f_lint(std::span<const float> x, std::int32_t n, std::int32_t k) { return TRLINT(x, n, k); }
double f_lint(std::span<const double> x, std::int32_t n, std::int32_t k) { return TRLIND(x, n, k); }
void f_sort(std::span<float> x, std::int32_t n, std::int32_t k) { TRSORT(x, n, k); }
void f_sort(std::span<double> x, std::int32_t n, std::int32_t k) { TRSORD(x, n, k); }
float f_prob(std::span<const float> x, std::int32_t n, std::int32_t k) { return TRPROB(x, n, k); }
// The probability functions work on 32-bit values: the first three
// arguments are narrowed.
double f_prob(std::span<const double> x, std::int32_t n, std::int32_t k) {
    std::array<float, 3> v{};
    const std::size_t m = std::min<std::size_t>(x.size(), v.size());
    for (std::size_t i = 0; i < m; ++i) v[i] = static_cast<float>(x[i]);
    return TRPROB(std::span<const float>(v.data(), m), n, k);
}

template <class Real>
struct Arrays;
template <>
struct Arrays<float> {
    static std::vector<float>& work(TRANWK::Block& b) { return b.work; }
    static std::vector<float>& stack(TRANWK::Block& b) { return b.stack; }
    static std::vector<float>& consts(TRANWK::Block& b) { return b.consts; }
};
template <>
struct Arrays<double> {
    static std::vector<double>& work(TRANWK::Block& b) { return b.workd; }
    static std::vector<double>& stack(TRANWK::Block& b) { return b.stackd; }
    static std::vector<double>& consts(TRANWK::Block& b) { return b.constsd; }
};

// a raised to the whole power n by repeated squaring.
[[gnu::always_inline]] inline double whole_power(double a, std::int64_t n) {
    const bool invert = n < 0;
    std::uint64_t e = static_cast<std::uint64_t>(invert ? -n : n);
    double r = 1.0, base = a;
    while (e != 0) {
        if (e & 1u) r *= base;
        e >>= 1;
        if (e != 0) base *= base;
    }
    return invert ? 1.0 / r : r;
}

// True when b is a small whole number and |ln |a|| * |b| lies well inside
// the range whose ends the power's check draws at the logarithm of the
// missing code: the check then passes without taking the logarithm. The
// bound comes from a's binary exponent e, |ln |a|| <= (|e| + 1) ln 2; a
// zero, subnormal or non-finite a takes the check. This is a's part, for
// |b| (abs_b) a small whole number.
[[gnu::always_inline]] inline bool whole_power_base_fits(double a, double abs_b, double log_m) {
    constexpr double kLn2 = std::numbers::ln2;
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const auto field = static_cast<std::int64_t>((bits >> 52) & 0x7ff);
    if (field == 0 || field == 0x7ff) return false;
    const double e = static_cast<double>(std::abs(field - 1023) + 1);
    return e * kLn2 * abs_b < 0.999 * log_m;
}

// Both parts. Within 64 a conversion to a whole number truncates as trunc
// does.
[[gnu::always_inline]] inline bool whole_power_fits(double a, double b, double log_m) {
    if (!(std::fabs(b) <= 64) || b != static_cast<double>(static_cast<std::int64_t>(b))) return false;
    return whole_power_base_fits(a, std::fabs(b), log_m);
}

// The work values a block's machine keeps (entry 0 unused) and the room of
// its value stack.
std::size_t work_size(const TRANBK::Entry& e) {
    return static_cast<std::size_t>(std::clamp(e.nnames, kReservedNames, kMaxNames)) + 1;
}
std::size_t stack_size(const TRANBK::Entry& e) {
    // RANK needs as much room again as its arguments, which the code holds.
    const std::int64_t ncode = std::max(e.ncode, 0);
    return static_cast<std::size_t>(std::clamp<std::int64_t>(e.work, ncode, 2 * ncode)) + 2;
}

// The interpreter on one block. Made for one call, or kept for a run of
// cases whose plan it runs (TransRun). Wide: the block's constants are
// 8-byte reals.
template <class Real, bool Wide>
class Machine {
public:
    Machine(std::span<Real> x, std::int32_t kase, float& w, std::int32_t block, TRANBK::Entry& e, TRANWK::Block& arrays)
        : x_(x), kase_(kase), w_(&w), block_(block), e_(e), arrays_(arrays) {
        m_ = static_cast<Real>(pcmiss().word[0]);
        m2_ = 2 * m_;
        if (arrays.missing != static_cast<double>(m_) || arrays.log_missing == 0) {
            arrays.missing = static_cast<double>(m_);
            arrays.log_missing = std::log(arrays.missing);
        }
        log_m_ = arrays.log_missing;
        nx_ = static_cast<std::int64_t>(x.size());
        ncons_ = std::min<std::int64_t>(e.ncons, static_cast<std::int64_t>(e.cons.size()));
        auto& work = Arrays<Real>::work(arrays);
        const std::size_t nwork = work_size(e);
        if (work.size() < nwork) {
            work.resize(nwork, m_);
            ++tranwk().changes;
        }
        auto& stack = Arrays<Real>::stack(arrays);
        const std::size_t cap = stack_size(e);
        if (stack.size() < cap) {
            stack.resize(cap);
            ++tranwk().changes;
        }
        wk_ = work.data();
        nwork_ = static_cast<std::int64_t>(work.size()) - 1;
        s_ = stack.data();
        cap_ = static_cast<std::int64_t>(stack.size());
    }

    void run();
    // The block's plan, made or checked for this case's sizes; nullptr when
    // the block must run word by word (or its code does not fit: then the
    // call has ended with the message).
    const TransPlan* plan();
    // Runs the plan on the next case of a run; the case is the one the
    // plan's steps were bound to (the same storage and length).
    void next_case(std::int32_t kase, float& w) {
        kase_ = kase;
        w_ = &w;
        sp_ = 0;
        special_ = false;
        done_ = false;
        run_bound();
    }
    // The call has ended (the code does not fit the block).
    bool ended() const { return done_; }
    // The plan bound apart (hold_apart) on the case its steps were bound
    // to, each step Quick (see step_on): false, nothing said, where a step
    // would give a note, delete the case or end it. For a case evaluated
    // apart from the run of the cases.
    bool run_apart() {
        refused_ = false;
        special_ = false;
        sp_ = 0;
        wk_[kNameUse] = static_cast<Real>(*w_);
        for (const Bound* st = bound_.data(); st != nullptr;) st = st->fn(*this, *st);
        return !refused_ && !done_;
    }
    // What next_case does for a case but run the steps: the case number
    // and the weight, for a case whose values were found apart.
    void took(std::int32_t kase, float& w) {
        kase_ = kase;
        w_ = &w;
        wk_[kNameUse] = static_cast<Real>(w);
        set_bound_case_number();
        if (wk_[kNameUse] == m_) wk_[kNameUse] = 0;
        w = static_cast<float>(wk_[kNameUse]);
    }
    // The constants a plan reads, taken once for a run of cases: they stay
    // as compiled, but for the case number, which each case sets. The
    // plan's slots then become addresses, fixed for the run: the case x
    // (whose storage stays where it is for the run), the constants, the
    // work values, the stack and the sink.
    void hold_constants(const TransPlan& plan, std::span<Real> x) {
        take_constants(own_);
        x_ = x;
        bind<false>(plan);
    }
    // The same for cases evaluated apart (run_apart): a step that would
    // give a note, delete the case or end it stops the steps instead.
    void hold_apart(const TransPlan& plan, std::span<Real> x) {
        take_constants(own_);
        x_ = x;
        bind<true>(plan);
    }

private:
    void run_plan(const TransPlan& plan);
    // One step of a plan, of kind K with its operator or function C made
    // part of the code, on its operands a and b into out; false ends the
    // case. Each kind and operator gets a body of its own, so a step costs
    // one indirect call.
    // FixedB: b is a constant of the run that is no missing code, which
    // the checks of b can leave out. Sums: twice the missing code is a
    // finite value, so that a sum or difference of two values that are no
    // codes needs no check of its range.
    // Quick: a step that would give a note or delete the case returns
    // false before it changes anything but special_, which the step run in
    // full (slow_step) then sets as it does.
    template <TransPlan::Kind K, std::int32_t C, bool FixedB = false, bool Sums = false, bool Quick = false>
    [[gnu::always_inline]] inline bool step_on(const Real* a, const Real* b, Real* out);
    // The same with the slots found by the bases of the case.
    template <TransPlan::Kind K, std::int32_t C>
    static bool step(Machine& m, const TransPlan::Step& st) {
        return m.step_on<K, C>(&m.slot(st.a), &m.slot(st.b), &m.slot(st.out));
    }
    using StepFn = bool (*)(Machine&, const TransPlan::Step&);
    template <std::size_t... I>
    static constexpr std::array<StepFn, sizeof...(I)> step_table(std::index_sequence<I...>) {
        return {&Machine::step<static_cast<TransPlan::Kind>(I / TransPlan::kCodes),
                               TransPlan::op_code(I / TransPlan::kCodes, I % TransPlan::kCodes)>...};
    }
    // A step of a run of cases, its slots as addresses. The steps are
    // threaded: each handler goes on to the next step's handler itself, and
    // returns what the chain returns: null when a step ended the case or the
    // last step (finish) gave the weight back, or the step to go on with
    // after a pause (resume), which comes every kThread steps so that the
    // chain of calls stays short where the calls are not made jumps.
    struct Bound;
    using BoundFn = const Bound* (*)(Machine&, const Bound&);
    static constexpr std::size_t kThread = 32;
    struct Bound {
        BoundFn fn = nullptr;
        const Real* a = nullptr;
        const Real* b = nullptr;
        Real* out = nullptr;
        // A power whose exponent is a constant whole number: the exponent
        // as a count, and how far the base's binary exponent may lie from
        // 0 for the power's check to pass (whole_power_base_fits).
        std::int32_t whole = 0;
        std::int32_t reach = 0;
    };
    [[gnu::always_inline]] static const Bound* go_on(Machine& m, const Bound& st) {
        const Bound& next = (&st)[1];
        return next.fn(m, next);
    }
    // A power by the whole exponent the step was bound with (N when not 0),
    // when the base's binary exponent lies within the step's reach: the
    // base is then no code, not zero, no subnormal and far enough from the
    // ends of the range that the power's check passes; else the step as it
    // is. A square is the base times itself in the value type: for a float
    // in that reach the product in double is exact and a normal float, so
    // rounding it once gives the float product.
    // Apart: the steps of a case evaluated apart (hold_apart), each of which
    // stops the steps where it would give a note, delete the case or end it.
    template <TransPlan::Kind K, std::int64_t N, bool Apart>
    static const Bound* bound_power(Machine& m, const Bound& st) {
        const Real a = *st.a;
        const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(a));
        const auto field = static_cast<std::int64_t>((bits >> 52) & 0x7ff);
        if (static_cast<std::uint64_t>(field - 1023 + st.reach) <= static_cast<std::uint64_t>(2 * st.reach)) {
            Real v;
            if constexpr (N == 2) {
                v = a * a;
            } else {
                v = m.bounded(static_cast<Real>(whole_power(static_cast<double>(a), st.whole)));
            }
            m.special_ = false;
            *st.out = v;
            return go_on(m, st);
        }
        if constexpr (Apart) return apart_step<K, kPow, false, false>(m, st);
        return slow_step<K, kPow, false, false>(m, st);
    }
    // The largest distance of a base's binary exponent from 0 at which
    // whole_power_base_fits passes for the exponent abs_b, or -1.
    static std::int32_t power_reach(double abs_b, double log_m) {
        constexpr double kLn2 = std::numbers::ln2;
        std::int32_t reach = -1;
        while (reach < 1021 && static_cast<double>(reach + 2) * kLn2 * abs_b < 0.999 * log_m) ++reach;
        return reach;
    }
    // A one-argument function C1 (ABS or unary minus) of an operand whose
    // result only the next step reads, as its first operand, taken into
    // that step: the two steps as they are, the value between them kept
    // out of the stack.
    template <std::int32_t C1, TransPlan::Kind K, std::int32_t C, bool FixedB, bool Sums, bool Apart>
    static const Bound* bound_after(Machine& m, const Bound& st) {
        Real v = m.m_;
        m.apply_unary(C1, *st.a, v);
        if constexpr (Apart) {
            if (m.step_on<K, C, FixedB, Sums, true>(&v, st.b, st.out)) return go_on(m, st);
            return m.refuse();
        } else if constexpr (quick(K, C)) {
            if (m.step_on<K, C, FixedB, Sums, true>(&v, st.b, st.out)) return go_on(m, st);
            return slow_after<C1, K, C, FixedB, Sums>(m, st);
        } else {
            if (!m.step_on<K, C, FixedB, Sums>(&v, st.b, st.out)) return nullptr;
            return go_on(m, st);
        }
    }
    template <std::int32_t C1, TransPlan::Kind K, std::int32_t C, bool FixedB, bool Sums>
    [[gnu::noinline]] static const Bound* slow_after(Machine& m, const Bound& st) {
        Real v = m.m_;
        m.apply_unary(C1, *st.a, v);
        if (!m.step_on<K, C, FixedB, Sums>(&v, st.b, st.out)) return nullptr;
        return go_on(m, st);
    }
    // Before a step whose operand is a reserved constant.
    static const Bound* reserved_operand(Machine& m, const Bound& st) {
        m.special_ = true;
        return go_on(m, st);
    }
    static const Bound* resume(Machine&, const Bound& st) { return &st + 1; }
    // A step of a case evaluated apart that would give a note, delete the
    // case or end it: the steps stop there, the case left to the run.
    const Bound* refuse() {
        refused_ = true;
        return nullptr;
    }
    // A bound step's way for the values its usual way does not take, in a
    // case evaluated apart: the step in full but what refuse stops.
    template <TransPlan::Kind K, std::int32_t C, bool FixedB, bool Sums>
    [[gnu::noinline]] static const Bound* apart_step(Machine& m, const Bound& st) {
        if (m.step_on<K, C, FixedB, Sums, true>(st.a, st.b, st.out)) return go_on(m, st);
        return m.refuse();
    }
    // After the last step: the weight goes back.
    static const Bound* finish(Machine& m, const Bound&) {
        if (m.wk_[kNameUse] == m.m_) m.wk_[kNameUse] = 0;
        *m.w_ = static_cast<float>(m.wk_[kNameUse]);
        return nullptr;
    }
    // The plain steps that one handler runs two at a time (bound_pair), so
    // that a run of short statements pays one jump for two of them: an
    // assignment of an operand, of a sum, difference (with Sums), product
    // or quotient by a fixed b, and of ABS. By kind, code and FixedB.
    struct Plain {
        TransPlan::Kind kind;
        std::int32_t code;
        bool fixed;
    };
    static constexpr std::array<Plain, 9> kPlain{{
        {TransPlan::Kind::assign_operand, 0, false},
        {TransPlan::Kind::assign_binary, kAdd, false},
        {TransPlan::Kind::assign_binary, kAdd, true},
        {TransPlan::Kind::assign_binary, kSub, false},
        {TransPlan::Kind::assign_binary, kSub, true},
        {TransPlan::Kind::assign_binary, kMul, false},
        {TransPlan::Kind::assign_binary, kMul, true},
        {TransPlan::Kind::assign_binary, kDiv, true},
        {TransPlan::Kind::assign_unary_operand, kAbs, false},
    }};
    // Plain step I on its slots as bound_step runs it; false, nothing
    // done, where it would give a note (then the step is run in full).
    template <std::size_t I>
    [[gnu::always_inline]] bool plain_on(const Bound& st) {
        constexpr Plain p = kPlain[I];
        constexpr bool sums = p.code == kAdd || p.code == kSub;
        return step_on<p.kind, p.code, p.fixed, sums, quick(p.kind, p.code)>(st.a, st.b, st.out);
    }
    // Plain step I in full, notes included, and on from it.
    template <std::size_t I>
    [[gnu::noinline]] static const Bound* plain_slow(Machine& m, const Bound& st) {
        constexpr Plain p = kPlain[I];
        constexpr bool sums = p.code == kAdd || p.code == kSub;
        return slow_step<p.kind, p.code, p.fixed, sums>(m, st);
    }
    // Plain steps I and J, bound one after the other (the second keeps its
    // own handler, which the first's rare way goes on to).
    template <std::size_t I, std::size_t J>
    static const Bound* bound_pair(Machine& m, const Bound& st) {
        if (!m.plain_on<I>(st)) return plain_slow<I>(m, st);
        const Bound& second = (&st)[1];
        if (!m.plain_on<J>(second)) return plain_slow<J>(m, second);
        return go_on(m, second);
    }
    template <std::size_t... I>
    static constexpr std::array<BoundFn, sizeof...(I)> pair_table(std::index_sequence<I...>) {
        return {&Machine::bound_pair<I / kPlain.size(), I % kPlain.size()>...};
    }
    // The plain step that st is, with Sums for a sum or difference, or -1.
    static int plain_index(const TransPlan::Step& st, bool fixed, bool sums) {
        if (st.reserved) return -1;
        for (std::size_t i = 0; i < kPlain.size(); ++i) {
            const Plain& p = kPlain[i];
            const bool sum = p.code == kAdd || p.code == kSub;
            if (st.kind == p.kind && (p.code == 0 || st.code == p.code) && fixed == p.fixed && (sums || !sum))
                return static_cast<int>(i);
        }
        return -1;
    }
    // FixedB: b is a constant of the run that is no missing code.
    template <TransPlan::Kind K, std::int32_t C, bool FixedB, bool Sums = false, bool Apart = false>
    static const Bound* bound_step(Machine& m, const Bound& st) {
        if constexpr (Apart) {
            if (m.step_on<K, C, FixedB, Sums, true>(st.a, st.b, st.out)) return go_on(m, st);
            return m.refuse();
        } else if constexpr (quick(K, C)) {
            if (m.step_on<K, C, FixedB, Sums, true>(st.a, st.b, st.out)) return go_on(m, st);
            return slow_step<K, C, FixedB, Sums>(m, st);
        } else {
            if (!m.step_on<K, C, FixedB, Sums>(st.a, st.b, st.out)) return nullptr;
            return go_on(m, st);
        }
    }
    // The step in full, its notes and deletions included; out of line, so
    // that the usual way of a step that falls back on it saves no
    // registers for the calls of the rare ones.
    template <TransPlan::Kind K, std::int32_t C, bool FixedB, bool Sums>
    [[gnu::noinline]] static const Bound* slow_step(Machine& m, const Bound& st) {
        if (!m.step_on<K, C, FixedB, Sums>(st.a, st.b, st.out)) return nullptr;
        return go_on(m, st);
    }
    // The operators and functions whose rare ways are notes or deletions
    // and whose usual way calls nothing.
    static constexpr bool quick(TransPlan::Kind k, std::int32_t c) {
        using Kind = TransPlan::Kind;
        const bool two =
            k == Kind::binary || k == Kind::binary_top || k == Kind::binary_both || k == Kind::assign_binary;
        const bool one =
            k == Kind::unary || k == Kind::unary_operand || k == Kind::assign_unary || k == Kind::assign_unary_operand;
        return (two && (c == kDiv || c == kMod || c == kAnd || c == kOr)) || (one && (c == kSqrt || c == kInt));
    }
    // A sum or difference with Sums (see step_on), for a kind that takes
    // two operands.
    template <TransPlan::Kind K, bool Apart>
    static BoundFn sum_step(std::int32_t c, bool fixed) {
        if (c == kAdd)
            return fixed ? &Machine::bound_step<K, kAdd, true, true, Apart>
                         : &Machine::bound_step<K, kAdd, false, true, Apart>;
        return fixed ? &Machine::bound_step<K, kSub, true, true, Apart>
                     : &Machine::bound_step<K, kSub, false, true, Apart>;
    }
    // A sum or difference with Sums, where sums holds (see step_on), for
    // a kind that takes two operands; null for any other step.
    template <bool Apart>
    static BoundFn sum_fn(const TransPlan::Step& st, bool fixed, bool sums) {
        using Kind = TransPlan::Kind;
        if (!sums || (st.code != kAdd && st.code != kSub)) return nullptr;
        switch (st.kind) {
            case Kind::binary:
                return sum_step<Kind::binary, Apart>(st.code, fixed);
            case Kind::binary_top:
                return sum_step<Kind::binary_top, Apart>(st.code, fixed);
            case Kind::binary_both:
                return sum_step<Kind::binary_both, Apart>(st.code, fixed);
            case Kind::assign_binary:
                return sum_step<Kind::assign_binary, Apart>(st.code, fixed);
            default:
                return nullptr;
        }
    }
    // The step that takes function C1 of its first operand into it
    // (bound_after), for the kind and code of op; null where there is none.
    template <std::int32_t C1, bool FixedB, bool Apart, std::size_t I>
    static constexpr BoundFn after_entry() {
        constexpr auto k = static_cast<TransPlan::Kind>(I / TransPlan::kCodes);
        constexpr std::int32_t c = TransPlan::op_code(I / TransPlan::kCodes, I % TransPlan::kCodes);
        if constexpr (c == 0) {
            return nullptr;
        } else if constexpr ((k == TransPlan::Kind::unary || k == TransPlan::Kind::assign_unary) && !FixedB) {
            return &Machine::bound_after<C1, k, c, false, false, Apart>;
        } else if constexpr (k == TransPlan::Kind::binary_top && c != kPow) {
            return &Machine::bound_after<C1, k, c, FixedB, false, Apart>;
        } else {
            return nullptr;
        }
    }
    template <std::int32_t C1, bool FixedB, bool Apart, std::size_t... I>
    static constexpr std::array<BoundFn, sizeof...(I)> after_table(std::index_sequence<I...>) {
        return {after_entry<C1, FixedB, Apart, I>()...};
    }
    template <std::int32_t C1, bool Apart>
    static BoundFn after_sum(std::int32_t c, bool fixed) {
        using Kind = TransPlan::Kind;
        if (c == kAdd)
            return fixed ? &Machine::bound_after<C1, Kind::binary_top, kAdd, true, true, Apart>
                         : &Machine::bound_after<C1, Kind::binary_top, kAdd, false, true, Apart>;
        return fixed ? &Machine::bound_after<C1, Kind::binary_top, kSub, true, true, Apart>
                     : &Machine::bound_after<C1, Kind::binary_top, kSub, false, true, Apart>;
    }
    static constexpr bool binary_kind(std::size_t kind) {
        const auto k = static_cast<TransPlan::Kind>(kind);
        return k == TransPlan::Kind::binary_top || k == TransPlan::Kind::binary_both ||
               k == TransPlan::Kind::assign_binary;
    }
    template <bool FixedB, bool Apart, std::size_t... I>
    static constexpr std::array<BoundFn, sizeof...(I)> bound_table(std::index_sequence<I...>) {
        return {&Machine::bound_step < static_cast<TransPlan::Kind>(I / TransPlan::kCodes),
                TransPlan::op_code(I / TransPlan::kCodes, I % TransPlan::kCodes),
                FixedB && binary_kind(I / TransPlan::kCodes), false, Apart > ...};
    }
    template <bool Apart>
    void bind(const TransPlan& plan);
    template <bool Apart>
    Bound bound_alone(const TransPlan::Step& st, bool fixed, bool sums);
    void run_bound();
    // The bases of a plan's slots: the case, the constants, the work
    // values, the stack and the sink.
    void set_bases() {
        using Source = TransPlan::Source;
        base_[static_cast<std::size_t>(Source::variable)] = x_.data();
        base_[static_cast<std::size_t>(Source::constant)] = cv_;
        base_[static_cast<std::size_t>(Source::work)] = wk_;
        base_[static_cast<std::size_t>(Source::stack)] = s_;
        base_[static_cast<std::size_t>(Source::none)] = &sink_;
    }
    // Whether a step of the plan reads the case number: only then do the
    // bound steps need it in its slot each case (a call word by word sets
    // the slot itself before it reads it).
    static bool reads_case_number(const TransPlan& plan) {
        auto is_case = [](const TransPlan::Operand& o) {
            return o.source == TransPlan::Source::constant && o.index == kConstCase;
        };
        return std::ranges::any_of(plan.steps,
                                   [&](const TransPlan::Step& st) { return is_case(st.a) || is_case(st.b); });
    }
    // The case number into its constant slot, when the bound steps read
    // it, for them.
    void set_bound_case_number() {
        if (!case_slot_) return;
        // As set_case_constant, the value read back as constant() reads it.
        auto& slot = e_.cons[kConstCase - 1];
        if constexpr (Wide) {
            const double d = kase_;
            std::memcpy(slot.data(), &d, sizeof d);
            cv_[kConstCase] = static_cast<Real>(d);
        } else {
            const float f = static_cast<float>(kase_);
            std::memcpy(slot.data(), &f, sizeof f);
            cv_[kConstCase] = static_cast<Real>(f);
        }
    }
    enum class Last : std::uint8_t { none, variable, constant, work };

    Real constant(std::int64_t j) const {
        const auto& slot = e_.cons[static_cast<std::size_t>(j - 1)];
        if constexpr (Wide) {
            double d;
            std::memcpy(&d, slot.data(), sizeof d);
            return static_cast<Real>(d);
        } else {
            float f;
            std::memcpy(&f, slot.data(), sizeof f);
            return static_cast<Real>(f);
        }
    }
    void set_case_constant() {
        if (ncons_ < kConstCase) return;
        auto& slot = e_.cons[kConstCase - 1];
        if constexpr (Wide) {
            const double d = kase_;
            std::memcpy(slot.data(), &d, sizeof d);
        } else {
            const float f = static_cast<float>(kase_);
            std::memcpy(slot.data(), &f, sizeof f);
        }
        if (cv_ != nullptr) cv_[kConstCase] = constant(kConstCase);
    }
    // The block's constants as values of this run-time, for a plan's steps.
    void take_constants(std::vector<Real>& v) {
        v.resize(static_cast<std::size_t>(ncons_) + 1);
        for (std::int64_t j = 1; j <= ncons_; ++j) v[static_cast<std::size_t>(j)] = constant(j);
        cv_ = v.data();
    }

    // As is_missing, in the value type: a float compared with a float
    // missing code gives what their exact doubles give.
    bool missing(Real v) const { return !(std::fabs(v) < m_); }
    bool code_value(Real v) const { return v == m_ || v == m2_ || v == -m2_; }
    bool not_logical(Real v) const { return v != 0 && v != 1 && !missing(v); }
    // A result that left the range of the value type counts as missing.
    Real bounded(Real v) const { return std::isfinite(v) ? v : m_; }

    // Stops the block for code that does not fit it; false to end the call.
    bool fault(std::int64_t k) {
        td::damaged(block_, static_cast<std::int32_t>(k + 1));
        *w_ = kEndOfData;
        done_ = true;
        return false;
    }
    bool need(std::int64_t n, std::int64_t k) { return sp_ >= n || fault(k); }
    // "AND", "OR" or "NOT" met a value that is not 0, 1 or missing: the case
    // is deleted, with the weight a DELETE list gives, so that the reader
    // drops it; false to end the call.
    bool logic_fault() {
        td::logic_error(kase_);
        *w_ = kDeletedWeight;
        done_ = true;
        return false;
    }

    bool operand(std::int64_t k, std::int32_t c);
    [[gnu::always_inline]] inline bool binary(std::int64_t k, std::int32_t c);
    // Operator c on a and b into out; false when the case ends.
    template <bool FixedB = false, bool Sums = false, bool Quick = false>
    [[gnu::always_inline]] inline bool apply_binary(std::int32_t c, Real a, Real b, Real& out);
    [[gnu::always_inline]] inline bool unary(std::int64_t k, std::int32_t c);
    // One-argument function c (or unary minus) of b into out; false only
    // when Quick (see step_on) and the function would give a note.
    template <bool Quick = false>
    [[gnu::always_inline]] inline bool apply_unary(std::int32_t c, Real b, Real& out);
    // A plan's target: > 0 case variable, < 0 work value, 0 none.
    void store_target(std::int32_t t, Real v) {
        if (t > 0) {
            x_[static_cast<std::size_t>(t - 1)] = v;
        } else if (t < 0) {
            wk_[-t] = v;
        }
    }
    // A plan's slot: the case, the constants, the work values, the stack
    // or the sink, by the bases run_plan sets for the case.
    Real& slot(const TransPlan::Operand& o) { return base_[static_cast<std::size_t>(o.source)][o.index]; }
    Real load(const TransPlan::Operand& o) const { return base_[static_cast<std::size_t>(o.source)][o.index]; }
    bool list(std::int64_t k, std::int32_t c);
    bool random(std::int64_t k, std::int32_t c);
    bool store(std::int64_t k, std::int64_t word, Real v);
    bool write_back(std::int64_t k, std::int64_t first, std::int64_t n, bool zscore);
    bool fill_back(std::int64_t k, std::int64_t first, std::int64_t n);
    bool text(std::int64_t k);
    void show(std::int64_t first);
    td::Labels labels() const;

    std::span<Real> x_;
    std::int32_t kase_;
    float* w_;
    std::int32_t block_;
    TRANBK::Entry& e_;
    TRANWK::Block& arrays_;
    Real m_{}, m2_{};
    double log_m_ = 0;
    std::int64_t nx_ = 0, ncons_ = 0, nwork_ = 0, cap_ = 0;
    Real* wk_ = nullptr;
    Real* s_ = nullptr;
    const std::int32_t* code_ = nullptr;
    std::int64_t nw_ = 0;

    std::int64_t sp_ = 0, nargs_ = 0, target_ = 0, last_ = 0;
    Last last_kind_ = Last::none;
    bool special_ = false;
    bool done_ = false;
    bool refused_ = false;  // a case evaluated apart stopped (refuse)

    // A plan's slots: the bases by TransPlan::Source, the constants as
    // values (entry j for constant j) and the sink of a target that takes
    // nothing.
    std::array<Real*, TransPlan::kSources> base_{};
    Real* cv_ = nullptr;
    std::vector<Real> own_;
    Real sink_{};
    std::vector<Bound> bound_;  // the plan of a run of cases
    bool case_slot_ = false;    // the bound steps read the case-number constant
};

template <class Real, bool Wide>
const TransPlan* Machine<Real, Wide>::plan() {
    nw_ = e_.ncode;
    if (nw_ <= 0) return nullptr;
    code_ = e_.code.data();
    if (nw_ > static_cast<std::int64_t>(e_.code.size())) {
        fault(static_cast<std::int64_t>(e_.code.size()));
        return nullptr;
    }
    if (!tranwk().plans) return nullptr;
    const std::span<const std::int32_t> words(code_, static_cast<std::size_t>(nw_));
    const TransPlan::Sizes sizes{nx_, ncons_, nwork_, cap_};
    auto& plan = arrays_.plan;
    if (!plan.fits(words, sizes)) plan.build(words, sizes);
    return plan.usable ? &plan : nullptr;
}

template <class Real, bool Wide>
void Machine<Real, Wide>::run() {
    if (const TransPlan* p = plan()) return run_plan(*p);
    if (nw_ <= 0 || done_) return;
    wk_[kNameUse] = static_cast<Real>(*w_);
    set_case_constant();
    std::array<std::int32_t, kMaxLevel + 1> ifst{};
    std::int32_t lev = 1;
    ifst[1] = 1;
    for (std::int64_t k = 0; k < nw_; ++k) {
        const std::int32_t c = code_[k];
        // Operands first: about half of the words.
        if (c < 0) {
            if (ifst[static_cast<std::size_t>(lev)] != 1) continue;
            if (!operand(k, c)) return;
            continue;
        }
        if (c > kCountBase) {
            nargs_ = c - kCountBase;
            continue;
        }
        if (c >= kOmit) {
            // A case list: its count, then the case numbers.
            if (k + 1 >= nw_) return void(fault(k));
            const std::int64_t n = code_[k + 1];
            if (n < 0 || n > nw_ - k - 2) return void(fault(k + 1));
            const Real value = static_cast<Real>(kOmit - c);
            for (std::int64_t i = 0; i < n; ++i) {
                if (code_[k + 2 + i] == kase_) wk_[kNameUse] = value;
            }
            k += 1 + n;
            continue;
        }
        if (ifst[static_cast<std::size_t>(lev)] != 1 && c != kIf && c != kThen) continue;
        switch (c) {
            case kAdd:
            case kSub:
            case kMul:
            case kDiv:
            case kPow:
            case kMod:
            case kLT:
            case kLE:
            case kGT:
            case kGE:
            case kEQ:
            case kNE:
            case kAnd:
            case kOr:
                if (!binary(k, c)) return;
                break;
            case kIfValue:
                if (!need(3, k)) return;
                special_ = false;
                if (s_[sp_] != 1) s_[sp_ - 1] = s_[sp_ - 2];
                --sp_;
                break;
            case kNot: {
                if (!need(1, k)) return;
                special_ = false;
                const Real b = s_[sp_];
                if (not_logical(b)) return void(logic_fault());
                s_[sp_] = b == 0 ? Real(1) : b == 1 ? Real(0) : m_;
                break;
            }
            case kRndu:
            case kRndg:
                if (!random(k, c)) return;
                break;
            case kIf: {
                special_ = false;
                if (++lev > kMaxLevel) {
                    td::nesting_error();
                    return;
                }
                const std::int32_t outer = ifst[static_cast<std::size_t>(lev - 1)];
                ifst[static_cast<std::size_t>(lev)] = (sp_ > 0 && s_[sp_] == 1 ? 1 : 0) * outer;
                if (outer == 1) {
                    if (!need(1, k)) return;
                    --sp_;
                }
                break;
            }
            case kThen:
                special_ = false;
                if (--lev < 1) return void(fault(k));
                break;
            case kOpen:
            case kClose:
                special_ = false;
                break;
            case kAssign: {
                if (!need(2, k)) return;
                special_ = false;
                const Real v = s_[sp_];
                if (target_ > 0) {
                    x_[static_cast<std::size_t>(target_ - 1)] = v;
                } else if (target_ < 0) {
                    wk_[-target_] = v;
                }
                sp_ -= 2;
                break;
            }
            case kEnd:
            case kChar:
                if (!need(1, k)) return;
                special_ = false;
                --sp_;
                break;
            default:
                if (c >= kFirstUnassigned && c <= kLastUnassigned) {
                    special_ = false;  // an unassigned code does nothing
                } else if ((c >= kFirstOneArg && c <= kLastOneArg) || c == kNeg) {
                    if (!unary(k, c)) return;
                } else if (c >= kFirstList && c <= kOrd) {
                    if (!list(k, c)) return;
                } else {
                    return void(fault(k));
                }
                break;
        }
        if (done_) return;
    }
    if (wk_[kNameUse] == m_) wk_[kNameUse] = 0;
    *w_ = static_cast<float>(wk_[kNameUse]);
}

// The steps of a plan do what run() does for their words; every index and
// stack depth was checked when the plan was made.
template <class Real, bool Wide>
void Machine<Real, Wide>::run_plan(const TransPlan& plan) {
    static constexpr auto kSteps = step_table(std::make_index_sequence<TransPlan::kOps>{});
    if (cv_ == nullptr) take_constants(Arrays<Real>::consts(arrays_));
    wk_[kNameUse] = static_cast<Real>(*w_);
    set_case_constant();
    set_bases();
    for (const TransPlan::Step& st : plan.steps) {
        if (st.reserved) special_ = true;
        if (!kSteps[st.op](*this, st)) return;
    }
    if (wk_[kNameUse] == m_) wk_[kNameUse] = 0;
    *w_ = static_cast<float>(wk_[kNameUse]);
}

template <class Real, bool Wide>
template <bool Apart>
void Machine<Real, Wide>::bind(const TransPlan& plan) {
    using Source = TransPlan::Source;
    using Kind = TransPlan::Kind;
    set_bases();
    bound_.clear();
    bound_.reserve(2 * plan.steps.size() + plan.steps.size() / kThread + 2);
    std::size_t threaded = 0;
    auto add = [&](const Bound& b) {
        if (++threaded % kThread == 0) bound_.push_back({&Machine::resume});
        bound_.push_back(b);
    };
    // A pair's two steps lie next to each other: no pause between them.
    auto add_two = [&](const Bound& b, const Bound& b2) {
        add(b);
        bound_.push_back(b2);
    };
    // A sum or difference of two values that are no codes stays finite.
    const bool sums = m_ > 0 && std::isfinite(2 * m_);
    auto single = [&](const TransPlan::Step& st, bool fixed) { return bound_alone<Apart>(st, fixed, sums); };
    // The constants stay as compiled for the run, but for the case number.
    auto fixed_b = [&](const TransPlan::Step& st) {
        return st.b.source == Source::constant && st.b.index > kConstCase && !missing(slot(st.b));
    };
    // ABS or unary minus of an operand that only the next step reads, as
    // its first operand, goes into that step: the next step overwrites the
    // stack place or takes it off the stack.
    auto fused = [&](const TransPlan::Step& st, const TransPlan::Step& next) -> BoundFn {
        static constexpr auto kAbsAfter = after_table<kAbs, false, Apart>(std::make_index_sequence<TransPlan::kOps>{});
        static constexpr auto kAbsAfterFixed =
            after_table<kAbs, true, Apart>(std::make_index_sequence<TransPlan::kOps>{});
        static constexpr auto kNegAfter = after_table<kNeg, false, Apart>(std::make_index_sequence<TransPlan::kOps>{});
        static constexpr auto kNegAfterFixed =
            after_table<kNeg, true, Apart>(std::make_index_sequence<TransPlan::kOps>{});
        if (st.kind != Kind::unary_operand || (st.code != kAbs && st.code != kNeg) || next.reserved) return nullptr;
        if (next.kind != Kind::unary && next.kind != Kind::assign_unary && next.kind != Kind::binary_top)
            return nullptr;
        if (next.a.source != Source::stack || st.out.source != Source::stack || next.a.index != st.out.index)
            return nullptr;
        const bool abs = st.code == kAbs;
        if (next.kind == Kind::binary_top) {
            const bool fixed = fixed_b(next);
            if (sums && (next.code == kAdd || next.code == kSub))
                return abs ? after_sum<kAbs, Apart>(next.code, fixed) : after_sum<kNeg, Apart>(next.code, fixed);
            return (abs ? (fixed ? kAbsAfterFixed : kAbsAfter) : (fixed ? kNegAfterFixed : kNegAfter))[next.op];
        }
        return (abs ? kAbsAfter : kNegAfter)[next.op];
    };
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const TransPlan::Step& st = plan.steps[i];
        if (st.reserved) add({&Machine::reserved_operand});
        if (i + 1 < plan.steps.size()) {
            const TransPlan::Step& next = plan.steps[i + 1];
            if (const BoundFn fn = fused(st, next)) {
                add({fn, &slot(st.a), &slot(next.b), &slot(next.out)});
                ++i;
                continue;
            }
        }
        const bool fixed = fixed_b(st);
        // Two plain steps in a row run as a pair (a case evaluated apart
        // runs its steps one by one).
        if constexpr (!Apart) {
            if (i + 1 < plan.steps.size()) {
                static constexpr auto kPairs = pair_table(std::make_index_sequence<kPlain.size() * kPlain.size()>{});
                const TransPlan::Step& next = plan.steps[i + 1];
                const int first = plain_index(st, fixed, sums), second = plain_index(next, fixed_b(next), sums);
                if (first >= 0 && second >= 0) {
                    Bound b = single(st, fixed);
                    b.fn = kPairs[static_cast<std::size_t>(first) * kPlain.size() + static_cast<std::size_t>(second)];
                    add_two(b, single(next, fixed_b(next)));
                    ++i;
                    continue;
                }
            }
        }
        add(single(st, fixed));
    }
    bound_.push_back({&Machine::finish});
    case_slot_ = ncons_ >= kConstCase && reads_case_number(plan);
}

// The step st bound alone: its handler and slots.
template <class Real, bool Wide>
template <bool Apart>
typename Machine<Real, Wide>::Bound Machine<Real, Wide>::bound_alone(const TransPlan::Step& st, bool fixed, bool sums) {
    static constexpr auto kBound = bound_table<false, Apart>(std::make_index_sequence<TransPlan::kOps>{});
    static constexpr auto kBoundFixed = bound_table<true, Apart>(std::make_index_sequence<TransPlan::kOps>{});
    using Source = TransPlan::Source;
    using Kind = TransPlan::Kind;
    Bound b{kBound[st.op], &slot(st.a), &slot(st.b), &slot(st.out)};
    if (fixed) b.fn = kBoundFixed[st.op];
    if (const BoundFn fn = sum_fn<Apart>(st, fixed, sums)) b.fn = fn;
    if (st.code == kPow && st.b.source == Source::constant && st.b.index != kConstCase) {
        const Real e = *b.b;
        const std::int32_t reach = power_reach(std::fabs(static_cast<double>(e)), log_m_);
        if (std::fabs(e) >= 1 && std::fabs(e) <= 64 && e == std::trunc(e) && reach >= 0) {
            b.whole = static_cast<std::int32_t>(e);
            b.reach = reach;
            const bool square = b.whole == 2;
            if (st.kind == Kind::binary_top)
                b.fn = square ? &Machine::bound_power<Kind::binary_top, 2, Apart>
                              : &Machine::bound_power<Kind::binary_top, 0, Apart>;
            if (st.kind == Kind::binary_both)
                b.fn = square ? &Machine::bound_power<Kind::binary_both, 2, Apart>
                              : &Machine::bound_power<Kind::binary_both, 0, Apart>;
            if (st.kind == Kind::assign_binary)
                b.fn = square ? &Machine::bound_power<Kind::assign_binary, 2, Apart>
                              : &Machine::bound_power<Kind::assign_binary, 0, Apart>;
        }
    }
    return b;
}

// The plan of a run of cases on the addresses bind fixed.
template <class Real, bool Wide>
void Machine<Real, Wide>::run_bound() {
    wk_[kNameUse] = static_cast<Real>(*w_);
    set_bound_case_number();
    for (const Bound* st = bound_.data(); st != nullptr;) st = st->fn(*this, *st);
}

template <class Real, bool Wide>
template <TransPlan::Kind K, std::int32_t C, bool FixedB, bool Sums, bool Quick>
bool Machine<Real, Wide>::step_on(const Real* a, const Real* b, Real* out) {
    using Kind = TransPlan::Kind;
    if constexpr (K == Kind::push) {
        *out = *a;
    } else if constexpr (K == Kind::binary || K == Kind::binary_top || K == Kind::binary_both) {
        return apply_binary<FixedB, Sums, Quick>(C, *a, *b, *out);
    } else if constexpr (K == Kind::unary || K == Kind::unary_operand) {
        return apply_unary<Quick>(C, *a, *out);
    } else if constexpr (K == Kind::if_value) {
        special_ = false;
        if (*a != 1) *out = *b;
    } else if constexpr (K == Kind::logical_not) {
        special_ = false;
        const Real v = *a;
        if (not_logical(v)) {
            if constexpr (Quick) return false;
            return logic_fault();
        }
        *out = v == 0 ? Real(1) : v == 1 ? Real(0) : m_;
    } else if constexpr (K == Kind::clear || K == Kind::pop) {
        special_ = false;
    } else if constexpr (K == Kind::assign || K == Kind::assign_top || K == Kind::assign_operand) {
        special_ = false;
        *out = *a;
    } else if constexpr (K == Kind::assign_binary) {
        const Real va = *a, vb = *b;
        Real v = m_;
        if (!apply_binary<FixedB, Sums, Quick>(C, va, vb, v)) return false;
        special_ = false;
        *out = v;
    } else if constexpr (K == Kind::assign_unary || K == Kind::assign_unary_operand) {
        Real v = m_;
        if (!apply_unary<Quick>(C, *a, v)) return false;
        special_ = false;
        *out = v;
    }
    return true;
}

template <class Real, bool Wide>
bool Machine<Real, Wide>::operand(std::int64_t k, std::int32_t c) {
    if (sp_ + 1 >= cap_) return fault(k);
    ++sp_;
    // The slot of a TEXT's first constant is only reserved.
    if (k + 2 < nw_ && code_[k + 2] == kText) return true;
    std::int64_t v = -static_cast<std::int64_t>(c);
    const bool marked = v > kTargetBase;
    if (marked) v -= kTargetBase;
    if (v <= kMaxVariable) {
        if (v > nx_) return fault(k);
        s_[sp_] = x_[static_cast<std::size_t>(v - 1)];
        last_ = v;
        last_kind_ = Last::variable;
    } else if (v <= kNameBase) {
        const std::int64_t j = v - kConstBase;
        if (j > ncons_ || marked) return fault(k);
        last_ = j;
        last_kind_ = Last::constant;
        const bool seed = k + 1 < nw_ && (code_[k + 1] == kRndu || code_[k + 1] == kRndg);
        if (!seed) s_[sp_] = constant(j);
        if (j < kConstCase) special_ = true;
    } else {
        const std::int64_t j = v - kNameBase;
        if (j > nwork_) return fault(k);
        s_[sp_] = wk_[j];
        last_ = -j;
        last_kind_ = Last::work;
    }
    if (marked) target_ = last_;
    return true;
}

template <class Real, bool Wide>
bool Machine<Real, Wide>::binary(std::int64_t k, std::int32_t c) {
    if (!need(2, k)) return false;
    Real& out = s_[sp_ - 1];
    const Real a = out, b = s_[sp_];
    --sp_;
    return apply_binary(c, a, b, out);
}

template <class Real, bool Wide>
template <bool FixedB, bool Sums, bool Quick>
bool Machine<Real, Wide>::apply_binary(std::int32_t c, Real a, Real b, Real& out) {
    // A fixed b is none of the codes: its terms of the checks are false.
    if (c <= kMod) {
        if (missing(a) || (!FixedB && missing(b))) {
            out = m_;
            return true;
        }
    } else if (c <= kGE) {
        // Every code lies at or beyond the missing code: operands inside it
        // are none.
        if ((missing(a) || (!FixedB && missing(b))) && ((!special_ && a == m2_) || (!FixedB && b == m2_) || a == -m2_ ||
                                                        (!FixedB && b == -m2_) || a == m_ || (!FixedB && b == m_))) {
            out = m_;
            return true;
        }
    } else if (c <= kNE) {
        if (!FixedB && missing(a) && missing(b) && !special_ && code_value(a) && code_value(b)) {
            out = m_;
            return true;
        }
    }
    special_ = false;
    switch (c) {
        case kAdd:
            out = Sums ? a + b : bounded(a + b);
            break;
        case kSub:
            out = Sums ? a - b : bounded(a - b);
            break;
        case kMul:
            out = bounded(a * b);
            break;
        case kDiv:
            if (b == 0) {
                if constexpr (Quick) return false;
                td::note(kase_, td::kDivide, 3);
                out = m_;
            } else {
                out = bounded(a / b);
            }
            break;
        case kMod:
            if (b == 0) {
                if constexpr (Quick) return false;
                td::note(kase_, td::kMod, 3);
                out = m_;
            } else {
                out = std::fmod(a, b);
            }
            break;
        case kPow: {
            const double da = a, db = b;
            bool bad = false;
            double r = 0;
            if (da == 0) {
                bad = db <= 0;
            } else if (db == 0) {
                r = 1;
            } else if (whole_power_fits(da, db, log_m_)) {
                r = whole_power(da, static_cast<std::int64_t>(db));
            } else {
                const bool integral = std::fabs(db) <= kIntLimit && db == std::trunc(db);
                const double t = std::log(std::fabs(da)) * db;
                if ((da < 0 && !integral) || t >= log_m_) {
                    bad = true;
                } else if (t > -log_m_) {
                    r = integral ? whole_power(da, static_cast<std::int64_t>(db)) : std::exp(db * std::log(da));
                }
            }
            if (bad) {
                if constexpr (Quick) return false;
                td::power_note(kase_, da, db);
            }
            out = bad ? m_ : bounded(static_cast<Real>(r));
            break;
        }
        case kLT:
            out = a < b;
            break;
        case kLE:
            out = a <= b;
            break;
        case kGT:
            out = a > b;
            break;
        case kGE:
            out = a >= b;
            break;
        case kEQ:
            out = a == b;
            break;
        case kNE:
            out = a != b;
            break;
        case kAnd:
            if (a == 1 && b == 1) {
                out = 1;
                break;
            }
            if (not_logical(a) || not_logical(b)) {
                if constexpr (Quick) return false;
                return logic_fault();
            }
            out = a == 0 || b == 0 ? Real(0) : m_;
            break;
        case kOr:
            if (not_logical(a) || not_logical(b)) {
                if constexpr (Quick) return false;
                return logic_fault();
            }
            out = a == 1 || b == 1 ? Real(1) : !missing(a) && !missing(b) ? Real(0) : m_;
            break;
        default:
            break;
    }
    return true;
}

template <class Real, bool Wide>
bool Machine<Real, Wide>::unary(std::int64_t k, std::int32_t c) {
    if (!need(1, k)) return false;
    apply_unary(c, s_[sp_], s_[sp_]);
    return true;
}

template <class Real, bool Wide>
template <bool Quick>
bool Machine<Real, Wide>::apply_unary(std::int32_t c, const Real b, Real& out) {
    if (missing(b)) {
        out = m_;
        return true;
    }
    special_ = false;
    constexpr Real half_pi = static_cast<Real>(std::numbers::pi / 2);
    auto bad = [&](std::string_view message, std::int32_t level = 3) {
        if constexpr (Quick) {
            return false;
        } else {
            td::note(kase_, message, static_cast<double>(b), level);
            out = m_;
            return true;
        }
    };
    switch (c) {
        case kLn:
        case kLog:
            if (b <= 0) return bad(td::kLog);
            out = c == kLn ? std::log(b) : std::log10(b);
            break;
        case kSqrt:
            if (b < 0) return bad(td::kSqrt);
            out = std::sqrt(b);
            break;
        case kExp:
            if (b >= log_m_) return bad(td::kExp, 4);
            out = b < -log_m_ ? Real(0) : std::exp(b);
            break;
        case kAbs:
            out = std::fabs(b);
            break;
        case kInt:
            if (std::fabs(b) > kIntLimit) return bad(td::kInt);
            out = std::trunc(b);
            break;
        case kSign:
            out = static_cast<Real>((b > 0) - (b < 0));
            break;
        case kSin:
            out = std::sin(b);
            break;
        case kCos:
            out = std::cos(b);
            break;
        case kTan: {
            const Real cb = std::cos(b);
            if (cb == 0) return bad(td::kTan);
            out = std::sin(b) / cb;
            break;
        }
        case kAsin:
            if (std::fabs(b) > 1) return bad(td::kAsin);
            out = std::fabs(b) == 1 ? std::copysign(half_pi, b) : std::atan(b / std::sqrt(1 - b * b));
            break;
        case kAcos:
            if (std::fabs(b) > 1) return bad(td::kAcos);
            out = b == 0 ? half_pi : std::atan2(std::sqrt(1 - b * b), b);
            break;
        case kAtan:
            out = std::atan(b);
            break;
        case kNonb: {
            const float f = static_cast<float>(b);
            out = std::memcmp(&f, &pcmiss().word[1], sizeof f) == 0 ? m_ : b;
            break;
        }
        case kNeg:
            out = -b;
            break;
        default:
            out = b;
            break;
    }
    return true;
}

template <class Real, bool Wide>
bool Machine<Real, Wide>::random(std::int64_t k, std::int32_t c) {
    if (!need(1, k)) return false;
    special_ = false;
    // The seed is the constant just before, kept as a 32-bit integer.
    if (last_kind_ != Last::constant || last_ <= kReservedConstants) return fault(k);
    auto& slot = e_.cons[static_cast<std::size_t>(last_ - 1)];
    std::int32_t seed;
    std::memcpy(&seed, slot.data(), sizeof seed);
    float u = 0;
    if (c == kRndu) {
        RANDOM(u, seed);
    } else {
        RANDG(1, std::span<float>(&u, 1), 0.0f, 1.0f, seed);
    }
    s_[sp_] = u;
    std::memcpy(slot.data(), &seed, sizeof seed);
    return true;
}

// Stores v into the variable or work value that the operand word names;
// constants and the reserved work values take nothing.
template <class Real, bool Wide>
bool Machine<Real, Wide>::store(std::int64_t k, std::int64_t word, Real v) {
    const std::int64_t j = -word;
    if (j >= 1 && j <= kMaxVariable) {
        if (j > nx_) return fault(k);
        x_[static_cast<std::size_t>(j - 1)] = v;
    } else if (j >= kNameBase + kFirstWritable) {
        if (j - kNameBase > nwork_) return fault(k);
        wk_[j - kNameBase] = v;
    }
    return true;
}

// REPL, ZSCR, SORT and RANK: argument i goes back to the operand word
// written for it, the i-th of the n words before the count word.
template <class Real, bool Wide>
bool Machine<Real, Wide>::write_back(std::int64_t k, std::int64_t first, std::int64_t n, bool zscore) {
    const std::int64_t from = k - n - 1;
    if (from < 0) return fault(k);
    Real mean = 0, sd = 0;
    if (zscore) {
        const std::span<const Real> v(s_ + first, static_cast<std::size_t>(n));
        mean = f_stat(v, static_cast<std::int32_t>(n), 7);
        sd = f_stat(v, static_cast<std::int32_t>(n), 8);
        if (sd >= m_) sd = 0;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        Real v = s_[first + i];
        if (zscore && !missing(v)) v = sd > 0 ? (v - mean) / sd : m_;
        if (!store(k, code_[from + i], v)) return false;
    }
    return true;
}

// FILL: the last argument and every second one before it are plain
// variables that receive their values; the code is walked backwards from
// the count word, stepping over the expressions in between.
template <class Real, bool Wide>
bool Machine<Real, Wide>::fill_back(std::int64_t k, std::int64_t first, std::int64_t n) {
    std::int64_t count = 0, depth = 0;
    for (std::int64_t p = k - 2;; --p) {
        if (p < 0) {
            td::fill_error();
            done_ = true;
            return false;
        }
        const std::int32_t w = code_[p];
        if (count % 2 == 0) {
            const std::int64_t at = first + n - count - 1;
            if (w >= 0 || depth != 0 || at < first) {
                td::fill_error();
                done_ = true;
                return false;
            }
            ++count;
            if (!store(p, w, s_[at])) return false;
            if (count >= n - 1) return true;
        } else if (w < 0) {
            if (depth > 0) {
                --depth;
            } else {
                ++count;
            }
        } else if (w >= kAdd && w <= kIfValue) {
            ++depth;
        } else if (w > kChar && p >= 1 && code_[p - 1] > kCountBase) {
            depth += code_[p - 1] - kCountBase - 1;
            --p;
        }
    }
}

template <class Real, bool Wide>
td::Labels Machine<Real, Wide>::labels() const {
    td::Labels l;
    const auto& pr = problm();
    for (std::size_t i = 0; i < 2; ++i) {
        const std::int64_t v = pr.label[i];
        if (v <= 0 || v > nx_) continue;
        std::memcpy(l.text[i].data(), &x_[static_cast<std::size_t>(v - 1)], 4);
        l.has[i] = true;
    }
    return l;
}

template <class Real, bool Wide>
bool Machine<Real, Wide>::text(std::int64_t k) {
    if (k < 2) return fault(k);
    if (!need(1, k)) return false;
    const std::int64_t j = -static_cast<std::int64_t>(code_[k - 2]) - kConstBase;
    const std::int32_t ls = pcunits().line_size();
    std::int64_t pieces;
    if constexpr (std::is_same_v<Real, float>) {
        const std::int32_t cpw = pcunits()[28];
        const std::int32_t per = cpw >= 1 && cpw <= 4 ? cpw : 4;
        pieces = std::clamp<std::int64_t>(std::min<std::int64_t>(nargs_, (ls - 15) / per), 0, ncons_);
        if (j < 1 || j + pieces - 1 > ncons_) return fault(k);
        td::start_line(kase_, labels());
        std::string s;
        for (std::int64_t p = 0; p < pieces; ++p)
            s.append(reinterpret_cast<const char*>(e_.cons[static_cast<std::size_t>(j - 1 + p)].data()),
                     static_cast<std::size_t>(per));
        td::text_line(s, 15);
    } else {
        // Four characters to a constant, at columns 15, 19, ... up to the
        // column before the line size.
        pieces = std::clamp<std::int64_t>(std::min<std::int64_t>(nargs_, (ls - 16) / 4 + 1), 0, ncons_);
        if (j < 1 || j + pieces - 1 > ncons_) return fault(k);
        td::start_line(kase_, labels());
        for (std::int64_t p = 0; p < pieces; ++p) {
            const std::int32_t col = 15 + 4 * static_cast<std::int32_t>(p);
            const std::int32_t len = std::min(4, ls - col);
            if (len <= 0) break;
            td::text_line(
                std::string_view(reinterpret_cast<const char*>(e_.cons[static_cast<std::size_t>(j - 1 + p)].data()),
                                 static_cast<std::size_t>(len)),
                col);
        }
    }
    td::end_line();
    --sp_;
    return true;
}

template <class Real, bool Wide>
void Machine<Real, Wide>::show(std::int64_t first) {
    const std::int32_t per = td::show_per_line();
    td::start_line(kase_, labels());
    std::int32_t j = 0;
    for (std::int64_t i = first; i <= sp_; ++i) {
        if (j == per) {
            td::next_line();
            j = 0;
        }
        td::show_value(static_cast<double>(s_[i]), ++j, static_cast<double>(m_), std::is_same_v<Real, double>);
    }
    td::end_line();
}

template <class Real, bool Wide>
bool Machine<Real, Wide>::list(std::int64_t k, std::int32_t c) {
    special_ = false;
    const std::int64_t n = nargs_;
    const std::int64_t first = sp_ - n + 1;
    if (c == kComma) {
        if (n < 0 || first < 0) return fault(k);
        sp_ = first;
        return true;
    }
    if (c == kText) return text(k);
    if (n < 0 || first < 1 || first >= cap_) return fault(k);
    const auto un = static_cast<std::size_t>(n);
    const auto ni = static_cast<std::int32_t>(n);
    const std::span<Real> args(s_ + first, un);
    Real& result = s_[first];
    switch (c) {
        case kRepl:
            f_area(args, ni, 1);
            if (!write_back(k, first, n, false)) return false;
            sp_ = first - 1;
            return true;
        case kFill:
            f_area(args, ni, 2);
            if (!fill_back(k, first, n)) return false;
            sp_ = first - 1;
            return true;
        case kShow:
            show(first);
            sp_ = first;
            return true;
        case kZscr:
            // The values are taken as they stand: no interpolation first.
            if (!write_back(k, first, n, true)) return false;
            sp_ = first - 1;
            return true;
        case kSort:
        case kRank:
        case kOrd:
            // RANK uses the room behind its arguments.
            f_sort(std::span<Real>(s_ + first, static_cast<std::size_t>(cap_ - first)), ni, c - 96);
            if (c != kOrd && !write_back(k, first, n, false)) return false;
            sp_ = first;
            return true;
        default:
            break;
    }
    if (c <= kDays) {
        result = f_date(args, ni, c - 40);
    } else if (c <= 57) {
        result = f_stat(args, ni, c - 47);
    } else if (c <= 61) {
        result = f_medi(args, ni, c - 57);
    } else if (c <= 67) {
        result = f_trnd(args, ni, c - 61);
    } else if (c <= 69) {
        result = f_area(args, ni, c - 67);
    } else if (c <= 75) {
        result = f_lint(args, ni, c - 70);
    } else if (c >= 81 && c <= 88) {
        result = f_prob(args, ni, c - 80);
    } else {
        return fault(k);
    }
    sp_ = first;
    return true;
}

// The block's entry and run-time arrays for a call, the work values made
// missing after a new compile; the entry is null when the block has no code.
std::pair<TRANBK::Entry*, TRANWK::Block*> block_for_call(std::int32_t block) {
    auto& tb = tranbk();
    if (block < 1 || block > static_cast<std::int32_t>(tb.entry.size())) return {};
    auto& e = tb.entry[static_cast<std::size_t>(block - 1)];
    if (e.ncode <= 0) return {};
    auto& wk = tranwk();
    if (wk.block.size() < tb.entry.size()) {
        wk.block.resize(tb.entry.size());
        ++wk.changes;
    }
    auto& arrays = wk.block[static_cast<std::size_t>(block - 1)];
    if (arrays.generation != e.generation) {
        // A block compiled anew starts with missing work values.
        arrays.work.clear();
        arrays.workd.clear();
        arrays.generation = e.generation;
        ++wk.changes;
    }
    return {&e, &arrays};
}

template <class Real>
void run_block(std::span<Real> x, std::int32_t kase, float& w, std::int32_t block) {
    const auto [e, arrays] = block_for_call(block);
    if (e == nullptr) return;
    if (e->double_precision) {
        Machine<Real, true>(x, kase, w, block, *e, *arrays).run();
    } else {
        Machine<Real, false>(x, kase, w, block, *e, *arrays).run();
    }
}

}  // namespace

// The machine kept for the run, and what it was made for. What each case
// checks comes first, on one cache line.
struct TransRun::Ready {
    const float* xdata = nullptr;  // the case its steps are bound to
    std::size_t nx = 0;
    // The shared records, which stay where they are for the program's life.
    const TRANWK* wk = &tranwk();
    const TRANBK* tb = &tranbk();
    std::uint64_t changes = 0;               // tranwk().changes then: the work values and stack it was made with
    const TRANBK::Entry* entries = nullptr;  // tranbk().entry.data() then; block 1 is its first
    const std::int32_t* code = nullptr;
    std::uint32_t generation = 0;
    std::int32_t ncode = 0;
    // The block's plan as made for the run (another call on the block may
    // rebuild the block's own for other sizes); null: word by word.
    const TransPlan* plan = nullptr;
    TransPlan own;
    std::optional<Machine<float, false>> narrow;
    std::optional<Machine<float, true>> wide;
    // Tells this machine from every other made in the program's life.
    std::uint64_t serial = 0;

    const TRANBK::Entry& entry() const { return *entries; }
    // Nothing the machine was made with has moved or changed.
    bool current(std::span<const float> x) const {
        return x.data() == xdata && x.size() == nx && wk->changes == changes && tb->entry.data() == entries &&
               entries->generation == generation && entries->code.data() == code && entries->ncode == ncode;
    }
};

namespace {
std::uint64_t next_serial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}
}  // namespace

TransRun::TransRun() = default;
TransRun::~TransRun() = default;
TransRun::TransRun(TransRun&&) noexcept = default;
TransRun& TransRun::operator=(TransRun&&) noexcept = default;

namespace {
// Block 1 word by word, kept out of the run of a plan.
[[gnu::noinline]] void run_words(std::span<float> x, std::int32_t kase, float& w) { run_block(x, kase, w, 1); }
}  // namespace

void TransRun::run(std::span<float> x, std::int32_t kase, float& w) {
    Ready* r = ready_.get();
    if (r != nullptr && r->current(x)) {
        if (r->plan == nullptr) return run_words(x, kase, w);
        if (r->narrow) return r->narrow->next_case(kase, w);
        return r->wide->next_case(kase, w);
    }
    start(x, kase, w);
}

[[gnu::noinline]] void TransRun::start(std::span<float> x, std::int32_t kase, float& w) {
    ready_.reset();
    const auto [e, arrays] = block_for_call(1);
    if (e == nullptr) return;
    auto made = std::make_unique<Ready>();
    if (e->double_precision) {
        made->plan = made->wide.emplace(x, kase, w, 1, *e, *arrays).plan();
    } else {
        made->plan = made->narrow.emplace(x, kase, w, 1, *e, *arrays).plan();
    }
    const bool ended = made->narrow ? made->narrow->ended() : made->wide->ended();
    if (ended) return;  // the code does not fit its block: the message is given
    if (made->plan != nullptr) {
        made->own = *made->plan;
        made->plan = &made->own;
        if (made->narrow) {
            made->narrow->hold_constants(*made->plan, x);
        } else {
            made->wide->hold_constants(*made->plan, x);
        }
    }
    made->entries = tranbk().entry.data();
    made->changes = tranwk().changes;
    made->generation = e->generation;
    made->code = e->code.data();
    made->ncode = e->ncode;
    made->nx = x.size();
    made->xdata = x.data();
    made->serial = next_serial();
    ready_ = std::move(made);
    if (ready_->plan == nullptr) return run_block(x, kase, w, 1);
    run(x, kase, w);
}

// What a TransAhead holds: copies of the block, its arrays and its plan as
// the run made them, and the case's shape.
// Read for every line by the threads that read ahead: on cache lines of
// its own, as its targets.
struct alignas(kit::kCacheLine) TransAhead::Made {
    std::uint64_t serial = 0;  // of the run's machine it was made from
    bool wide = false;
    TRANBK::Entry entry;
    TRANWK::Block arrays;
    std::size_t nx = 0, nv = 0;
    std::vector<std::int32_t, kit::LineAllocator<std::int32_t>> targets;
    // The targets are variables one after another from the first (the
    // usual new variables): their values go into the case in one copy.
    bool in_a_row = false;
};

TransAhead::TransAhead(std::unique_ptr<Made> made) : made_(std::move(made)) {}
TransAhead::~TransAhead() = default;

std::span<const std::int32_t> TransAhead::targets() const { return made_->targets; }

namespace {

// A machine of a thread's own on its own copies of a block, for the cases
// a TransAhead evaluates on that thread.
struct AheadCase {
    std::uint64_t serial = 0;  // of the run's machine the copies come from
    TRANBK::Entry entry;
    TRANWK::Block arrays;
    std::vector<float> x;
    float w = 1.0f;
    std::optional<Machine<float, false>> narrow;
    std::optional<Machine<float, true>> wide;
};

}  // namespace

bool TransAhead::evaluate(const std::byte* values, std::size_t n, std::byte* out) const {
    const Made& m = *made_;
    if (n != m.nv) return false;
    thread_local AheadCase c;
    if (c.serial != m.serial) {
        c.narrow.reset();
        c.wide.reset();
        c.entry = m.entry;
        c.arrays = m.arrays;
        c.x.assign(m.nx, pcmiss().word[0]);
        // The copies are as large as the machine needs: it resizes nothing
        // and so touches no shared record. Its steps are bound to the
        // thread's copies once, as a run binds them to its case.
        if (m.wide) {
            c.wide.emplace(c.x, 0, c.w, 1, c.entry, c.arrays).hold_apart(c.arrays.plan, c.x);
        } else {
            c.narrow.emplace(c.x, 0, c.w, 1, c.entry, c.arrays).hold_apart(c.arrays.plan, c.x);
        }
        c.serial = m.serial;
    }
    std::memcpy(c.x.data(), values, 4 * n);
    c.w = 1.0f;
    const bool done = m.wide ? c.wide->run_apart() : c.narrow->run_apart();
    if (!done || c.w != 1.0f) return false;
    const auto& targets = m.targets;
    if (m.in_a_row) {
        if (!targets.empty()) std::memcpy(out, &c.x[static_cast<std::size_t>(targets[0])], 4 * targets.size());
    } else {
        for (std::size_t j = 0; j < targets.size(); ++j)
            std::memcpy(out + 4 * j, &c.x[static_cast<std::size_t>(targets[j])], 4);
    }
    return true;
}

std::shared_ptr<const TransAhead> TransRun::ahead(std::span<const float> x, std::int32_t nv) const {
    const Ready* r = ready_.get();
    if (r == nullptr || !r->current(x) || r->plan == nullptr || nv < 1 || static_cast<std::size_t>(nv) > x.size())
        return nullptr;
    const TransPlan& plan = *r->plan;
    using Source = TransPlan::Source;
    // Every step reads the case's values, variables the plan set before,
    // constants but the case number, or the stack, and writes a case
    // variable, the stack or nothing.
    std::vector<bool> set(x.size(), false);
    std::vector<std::int32_t> targets;
    auto readable = [&](const TransPlan::Operand& o) {
        switch (o.source) {
            case Source::variable:
                return o.index >= 0 && static_cast<std::size_t>(o.index) < x.size() &&
                       (o.index < nv || set[static_cast<std::size_t>(o.index)]);
            case Source::constant:
                return o.index != kConstCase;
            case Source::stack:
            case Source::none:
                return true;
            case Source::work:
                return false;
        }
        return false;
    };
    for (const TransPlan::Step& st : plan.steps) {
        if (!readable(st.a) || !readable(st.b)) return nullptr;
        if (st.out.source == Source::variable) {
            if (st.out.index < 0 || static_cast<std::size_t>(st.out.index) >= x.size()) return nullptr;
            if (!set[static_cast<std::size_t>(st.out.index)]) {
                set[static_cast<std::size_t>(st.out.index)] = true;
                targets.push_back(st.out.index);
            }
        } else if (st.out.source != Source::stack && st.out.source != Source::none) {
            return nullptr;
        }
    }
    auto made = std::make_unique<TransAhead::Made>();
    made->serial = r->serial;
    made->wide = r->wide.has_value();
    made->entry = r->entry();
    made->arrays = tranwk().block[0];
    made->arrays.plan = plan;
    made->nx = x.size();
    made->nv = static_cast<std::size_t>(nv);
    made->in_a_row = true;
    for (std::size_t j = 0; j < targets.size(); ++j)
        made->in_a_row = made->in_a_row && targets[j] == targets[0] + static_cast<std::int32_t>(j);
    made->targets.assign(targets.begin(), targets.end());
    // The machine made on the copies must find them large enough.
    if (made->arrays.work.size() < work_size(made->entry) || made->arrays.stack.size() < stack_size(made->entry))
        return nullptr;
    return std::make_shared<const TransAhead>(std::move(made));
}

bool TransRun::take(std::span<float> x, std::int32_t kase, float& w, const TransAhead& ahead, const std::byte* out) {
    Ready* r = ready_.get();
    const TransAhead::Made& m = *ahead.made_;
    if (r == nullptr || r->serial != m.serial || !r->current(x)) return false;
    const auto& targets = m.targets;
    if (m.in_a_row) {
        if (!targets.empty()) std::memcpy(&x[static_cast<std::size_t>(targets[0])], out, 4 * targets.size());
    } else {
        for (std::size_t j = 0; j < targets.size(); ++j)
            std::memcpy(&x[static_cast<std::size_t>(targets[j])], out + 4 * j, 4);
    }
    if (r->narrow) {
        r->narrow->took(kase, w);
    } else {
        r->wide->took(kase, w);
    }
    return true;
}

TRANWK& tranwk() {
    static TRANWK t;
    return t;
}

// A run of cases made ready before the reset sees the change.
static void reset_tranwk() {
    const std::uint64_t changes = tranwk().changes;
    tranwk() = TRANWK{};
    tranwk().changes = changes + 1;
}
const LibraryReset tranwk_joins{reset_tranwk};

void trans_clear_work(std::int32_t block) {
    auto& wk = tranwk();
    if (block < 1 || block > static_cast<std::int32_t>(wk.block.size())) return;
    auto& b = wk.block[static_cast<std::size_t>(block - 1)];
    b.work.clear();
    b.workd.clear();
    ++wk.changes;
}

void TRANS(std::span<float> X, std::int32_t KASE, std::int32_t /*K*/, float& W, std::int32_t IBLOCK) {
    run_block(X, KASE, W, IBLOCK);
}

void TRANT(std::span<double> X, std::int32_t KASE, std::int32_t /*K*/, float& W, std::int32_t IBLOCK) {
    run_block(X, KASE, W, IBLOCK);
}

}  // namespace zolm
