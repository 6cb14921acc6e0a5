// Decoding a straight block of transformation code words into steps.
#include "flib/casedata/transform/trans_plan.h"

#include <algorithm>

#include "flib/instructions/reader/trwords.h"

namespace zolm {

using namespace trwords;

// fits does not look at usable, so a plan built from the same words and sizes still fits even when
// decoding left it unusable.
bool TransPlan::fits(std::span<const std::int32_t> words, const Sizes& s) const {
    return built && s == sizes && std::equal(words.begin(), words.end(), code.begin(), code.end());
}

void TransPlan::build(std::span<const std::int32_t> words, const Sizes& s) {
    code.assign(words.begin(), words.end());
    sizes = s;
    built = true;
    // The plan is marked built and unusable before decoding, so every early return below leaves it
    // unusable and the block runs word by word.
    usable = false;
    steps.clear();
    const auto n = static_cast<std::int64_t>(words.size());
    std::int64_t depth = 0;   // the value stack's height, as the run-time's sp
    std::int64_t target = 0;  // as the run-time's target: > 0 variable, < 0 work value
    auto emit = [&](Kind kind, std::int64_t k, std::int32_t c = 0, std::int64_t index = 0) {
        Step st;
        st.kind = kind;
        st.code = c;
        st.index = static_cast<std::int32_t>(index);
        st.word = static_cast<std::int32_t>(k);
        steps.push_back(st);
    };
    auto emit_push = [&](Source source, std::int64_t k, std::int64_t index) {
        emit(Kind::push, k);
        steps.back().a = {source, static_cast<std::int32_t>(index)};
        // Constant slots below kConstCase are flagged reserved, and the flag travels with the
        // operand into whatever step the push is later fused into.
        steps.back().reserved = source == Source::constant && index < kConstCase;
    };
    // Takes the pushes just before an operator into its step: the values
    // and the reserved-constant rule stay as the separate words give them.
    auto pushed = [&](std::size_t back) {
        // True when the step back places from the end is still a lone push, that is, its value has
        // not yet been taken into another step.
        return steps.size() >= back && steps[steps.size() - back].kind == Kind::push;
    };
    auto fuse_binary = [&](std::int64_t k, std::int32_t c) {
        Step st;
        st.kind = Kind::binary;
        st.code = c;
        st.word = static_cast<std::int32_t>(k);
        // Both operands pushed just before: they become a and b of one step that pushes the
        // result, and the two push steps go. Only the top one pushed: it becomes b and the other
        // operand stays on the stack. Neither: both come from the stack.
        if (pushed(2) && pushed(1)) {
            st.kind = Kind::binary_both;
            st.a = steps[steps.size() - 2].a;
            st.b = steps.back().a;
            st.reserved = steps[steps.size() - 2].reserved || steps.back().reserved;
            steps.resize(steps.size() - 2);
        } else if (pushed(1)) {
            // For (A*B)+C the product is already a binary_both step, so only C is a lone push and
            // the sum becomes binary_top with b = C.
            st.kind = Kind::binary_top;
            st.b = steps.back().a;
            st.reserved = steps.back().reserved;
            steps.pop_back();
        }
        steps.push_back(st);
    };
    // The value on top goes to the target and leaves the stack: a push, an
    // operator on two operands or a function just before goes straight
    // there.
    auto assign_without_target = [&](std::int64_t k, std::int64_t to) {
        // The step that made the top value is rewritten to write the target itself instead of
        // pushing; after any other step the value stays on the stack and an assign_top pops it.
        if (pushed(1)) {
            steps.back().kind = Kind::assign_operand;
        } else if (!steps.empty() && steps.back().kind == Kind::binary_both) {
            steps.back().kind = Kind::assign_binary;
        } else if (!steps.empty() && steps.back().kind == Kind::unary_operand) {
            steps.back().kind = Kind::assign_unary_operand;
        } else if (!steps.empty() && steps.back().kind == Kind::unary) {
            steps.back().kind = Kind::assign_unary;
        } else {
            emit(Kind::assign_top, k);
        }
        // index and word go on whichever step now does the assignment, so its messages point at
        // the assignment word.
        steps.back().index = static_cast<std::int32_t>(to);
        steps.back().word = static_cast<std::int32_t>(k);
    };
    // Per stack slot: the step that pushed a target's own value, as long as
    // nothing has read that slot, else -1. An assignment whose target value
    // is such a slot needs no push at all: the value is only popped again.
    std::vector<std::int64_t> holder;
    // Keeps holder at one entry per stack slot: the slots an operator takes are removed and the
    // ones it leaves never hold a target's own value.
    auto consumed = [&](std::int64_t taken, std::int64_t left) {
        holder.resize(holder.size() - static_cast<std::size_t>(taken));
        holder.insert(holder.end(), static_cast<std::size_t>(left), -1);
    };
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int32_t c = words[static_cast<std::size_t>(k)];
        auto next = [&](std::int64_t d) { return k + d < n ? words[static_cast<std::size_t>(k + d)] : 0; };
        if (c < 0) {
            // A push is refused when it would reach the stack's size (entry 0 is unused, so places
            // run 1..stack-1) or when the word two ahead is TEXT.
            if (depth + 1 >= s.stack || next(2) == kText) return;
            std::int64_t v = -static_cast<std::int64_t>(c);
            // The target mark is taken off before the variable, constant and work ranges are told
            // apart.
            const bool marked = v > kTargetBase;
            if (marked) v -= kTargetBase;
            std::int64_t last;
            if (v <= kMaxVariable) {
                if (v > s.variables) return;
                emit_push(Source::variable, k, v - 1);
                last = v;
            } else if (v <= kNameBase) {
                const std::int64_t j = v - kConstBase;
                // A constant can never be a target, and a constant read by a random-number
                // function is left to the word-by-word run, since seeds advance in constant slots.
                if (j > s.constants || marked || next(1) == kRndu || next(1) == kRndg) return;
                emit_push(Source::constant, k, j);
                last = j;
            } else {
                const std::int64_t j = v - kNameBase;
                if (j > s.work) return;
                emit_push(Source::work, k, j);
                last = -j;
            }
            // target keeps the last marked operand across statements: a variable number as it
            // stands, a work value negated.
            if (marked) target = last;
            // Only a marked push records its step index, so only a target's own value can be
            // dropped later.
            holder.push_back(marked ? static_cast<std::int64_t>(steps.size()) - 1 : -1);
            ++depth;
            continue;
        }
        if (c >= kAdd && c <= kOr) {
            if (depth < 2) return;
            fuse_binary(k, c);
            consumed(2, 1);
            --depth;
        } else if (c == kIfValue) {
            // The IF value takes three slots and leaves two, so the height falls by one.
            if (depth < 3) return;
            emit(Kind::if_value, k);
            consumed(3, 2);
            --depth;
        } else if (c == kNot) {
            if (depth < 1) return;
            emit(Kind::logical_not, k);
            consumed(1, 1);
        } else if (c == kOpen || c == kClose || (c >= 89 && c <= 95)) {
            emit(Kind::clear, k);
        } else if (c == kAssign) {
            if (depth < 2) return;
            // The target's own value sits in the slot just below the value assigned.
            const std::int64_t own = holder[holder.size() - 2];
            // The slot below is not a marked push of its own, so a plain assign takes the value on
            // top and pops both slots.
            if (own < 0) {
                emit(Kind::assign, k, 0, target);
            } else {
                // For V3 = V1 + C the words push V3 (marked), V1 and C, then add and assign: V1
                // and C fuse into binary_both, the push of V3 is dropped, and one assign_binary
                // writes variable index 2.
                steps[static_cast<std::size_t>(own)].kind = Kind::dropped;
                assign_without_target(k, target);
            }
            consumed(2, 0);
            depth -= 2;
        } else if (c == kEnd || c == kChar) {
            if (depth < 1) return;
            emit(Kind::pop, k);
            consumed(1, 0);
            --depth;
        } else if ((c >= kFirstOneArg && c <= kLastOneArg && c != kRndu && c != kRndg) || c == kNeg) {
            if (depth < 1) return;
            // A lone push under a function becomes the function step itself, keeping its operand
            // in a and its reserved flag.
            if (pushed(1)) {
                steps.back().kind = Kind::unary_operand;
                steps.back().code = c;
                steps.back().word = static_cast<std::int32_t>(k);
            } else {
                emit(Kind::unary, k, c);
            }
            consumed(1, 1);
        } else {
            return;  // IF blocks, lists, case lists, random numbers, unknown codes
        }
    }
    // Dropped steps are erased only now, after the last use of holder's indices into steps.
    std::erase_if(steps, [](const Step& st) { return st.kind == Kind::dropped; });
    // Slots are placed on the final steps, so the heights no longer count the dropped pushes.
    place_slots();
    for (Step& st : steps) {
        const auto kind = static_cast<std::size_t>(st.kind);
        // A code outside 0..kCodes-1 is looked up as 0, so it fails the check below unless the
        // step's code is 0.
        const auto c =
            st.code >= 0 && static_cast<std::size_t>(st.code) < kCodes ? static_cast<std::size_t>(st.code) : 0;
        // A code the kind's handlers are not made for leaves the plan to the word-by-word run.
        if (op_code(kind, c) != st.code && st.code != 0) return;
        // A binary step (kind 1) with code 3 gets op 1*34+3 = 37.
        st.op = static_cast<std::uint16_t>(kind * kCodes + c);
    }
    usable = true;
}

// The stack places each step reads and writes, and the targets as slots,
// by the stack's height before each step (the run-time's sp).
void TransPlan::place_slots() {
    auto stack = [](std::int64_t at) { return Operand{Source::stack, static_cast<std::int32_t>(at)}; };
    // A target of 0, when no marked operand came before, becomes Source::none.
    auto target = [](std::int32_t t) {
        if (t > 0) return Operand{Source::variable, t - 1};
        if (t < 0) return Operand{Source::work, -t};
        return Operand{Source::none, 0};
    };
    std::int64_t d = 0;
    for (Step& st : steps) {
        switch (st.kind) {
            case Kind::push:
                st.out = stack(++d);
                break;
            case Kind::binary:
                // A plain binary reads the two top places and leaves its result in the lower one.
                st.a = stack(d - 1);
                st.b = stack(d);
                st.out = stack(--d);
                break;
            case Kind::binary_top:
                // The stack operand of binary_top is the top place, which the result overwrites;
                // for (A*B)+C the binary_both puts A*B at place 1 and binary_top reads and writes
                // place 1.
                st.a = st.out = stack(d);
                break;
            case Kind::binary_both:
            case Kind::unary_operand:
                // These steps read only their own operands and push the result.
                st.out = stack(++d);
                break;
            case Kind::unary:
            case Kind::logical_not:
                st.a = st.out = stack(d);
                break;
            case Kind::if_value:
                // Places d and d-2 are read and d-1 is written, so the height falls by one.
                st.a = stack(d);
                st.b = stack(d - 2);
                st.out = stack(d - 1);
                --d;
                break;
            case Kind::assign:
                // The value on top and the target's own value beneath it are both popped.
                st.a = stack(d);
                st.out = target(st.index);
                d -= 2;
                break;
            case Kind::assign_top:
            case Kind::assign_unary:
                // Only the value is popped, since the target's own push was dropped.
                st.a = stack(d);
                st.out = target(st.index);
                --d;
                break;
            case Kind::assign_operand:
            case Kind::assign_binary:
            case Kind::assign_unary_operand:
                // These take their operands directly, so the height does not change.
                st.out = target(st.index);
                break;
            case Kind::pop:
                --d;
                break;
            case Kind::clear:
            case Kind::dropped:
                break;
        }
    }
}

}  // namespace zolm
