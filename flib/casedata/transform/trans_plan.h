// A transformation block without IF blocks, lists, case lists, random
// numbers or TEXT, decoded once into steps with every index and stack depth
// checked: the run-time then runs the steps case after case without
// decoding each code word again. The plan is kept with the block's run-time
// arrays and rebuilt whenever the code words or the sizes it was checked
// against change; a block the plan cannot take runs word by word as before.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zolm {

struct TransPlan {
    // Where an operand comes from or a result goes: a case variable
    // (0-based), a constant slot (1-based), a work value, a place on the
    // value stack (from 1) or nowhere (a target that takes nothing). The
    // stack's height before each step is fixed by the steps before it, so
    // every stack place a step reads or writes is known when the plan is
    // made: a step runs on its slots with no stack pointer.
    enum class Source : std::uint8_t { variable, constant, work, stack, none };
    static constexpr std::size_t kSources = static_cast<std::size_t>(Source::none) + 1;
    struct Operand {
        Source source = Source::variable;
        std::int32_t index = 0;
    };
    enum class Kind : std::uint8_t {
        push,           // a: pushed
        binary,         // code: operator 1..14 on the two top values
        binary_top,     // code: operator on the top value and b, in its place
        binary_both,    // code: operator on a and b, pushed
        unary,          // code: one-argument function or unary minus of the top value
        unary_operand,  // code: the same of a, pushed
        if_value,
        logical_not,
        clear,                 // punctuation: ends the reserved-constant rule
        assign,                // index: > 0 case variable, < 0 work value, 0 none
        assign_top,            // the same where the target's own value was never pushed
        assign_operand,        // a into the target, nothing pushed
        assign_binary,         // code on a and b into the target, nothing pushed
        pop,                   // END or CHAR
        assign_unary,          // code: the function of the top value into the target, which leaves the stack
        assign_unary_operand,  // code: the function of a into the target, nothing pushed
        dropped,               // removed before the plan is used
    };
    // The kinds, and the operator or function codes (1..33) a kind takes;
    // op_code gives the code that kind k's handler is made for (0: none).
    static constexpr std::size_t kKinds = static_cast<std::size_t>(Kind::dropped) + 1;
    static constexpr std::size_t kCodes = 34;
    static constexpr std::size_t kOps = kKinds * kCodes;
    static constexpr std::int32_t op_code(std::size_t kind, std::size_t code) {
        const auto k = static_cast<Kind>(kind);
        const bool binary =
            k == Kind::binary || k == Kind::binary_top || k == Kind::binary_both || k == Kind::assign_binary;
        const bool unary =
            k == Kind::unary || k == Kind::unary_operand || k == Kind::assign_unary || k == Kind::assign_unary_operand;
        if ((binary && code >= 1 && code <= 14) || (unary && code >= 17 && code < kCodes))
            return static_cast<std::int32_t>(code);
        return 0;
    }
    struct Step {
        Kind kind = Kind::push;
        std::uint16_t op = 0;   // kind x kCodes + code: the run-time's handler
        bool reserved = false;  // an operand is a reserved constant (MISSING, TOOBIG, TOOSMALL)
        std::int32_t code = 0;
        std::int32_t index = 0;
        Operand a, b;           // the operands, stack places included
        Operand out;            // where the result goes
        std::int32_t word = 0;  // 0-based code word, for messages
    };
    // What the plan was checked against.
    struct Sizes {
        std::int64_t variables = -1, constants = -1, work = -1, stack = -1;
        bool operator==(const Sizes&) const = default;
    };

    // True when the plan was made from these code words and sizes.
    bool fits(std::span<const std::int32_t> code, const Sizes& sizes) const;
    // Decodes the code words; usable stays false when any word falls outside
    // what the plan takes or would fail a check, so that the word-by-word
    // run meets it and reports it.
    void build(std::span<const std::int32_t> code, const Sizes& sizes);
    // The slots of every step (build's last part).
    void place_slots();

    std::vector<std::int32_t> code;
    Sizes sizes;
    bool built = false;
    bool usable = false;
    std::vector<Step> steps;
};

}  // namespace zolm
