// The statement compiler behind RDTRAN: turns the statements of a
// transformation paragraph into postfix code words with an operator stack.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "flib/instructions/transform/trcomp.h"

namespace zolm::trdetail {

// The error of a case list (OMIT, DELETE) whose value the sentence reader's
// rules refuse: the compiler gives that reader's message itself, and the
// news file holds no text of its own for it, so that the error's report
// shows the statement alone.
inline constexpr std::int32_t kCaseListValue = 5;

// How a constant's slot is filled.
enum class Raw : std::uint8_t { value, seed, text, chars };

struct Constants {
    std::vector<double> value;               // entry k-1 for constant k
    std::vector<Raw> raw;                    // same length once finished
    std::vector<std::array<char, 4>> bytes;  // raw bytes of seeds, text and characters
    void fit() {
        raw.resize(value.size(), Raw::value);
        bytes.resize(value.size(), std::array<char, 4>{});
    }
};

class StatementCompiler {
public:
    StatementCompiler(ArgContext& ctx, Constants& cons, std::vector<std::int32_t>& code, std::int32_t code_limit,
                      const Name8& para)
        : ctx_(ctx), cons_(cons), code_(code), code_limit_(code_limit), para_(para) {}

    // Compiles from the position after pos to the end of the text; returns
    // 0 or an error number with pos at the error and stmt at the start of
    // the statement in error.
    std::int32_t run(std::int32_t& pos, std::int32_t& stmt);

    // Names first used before they were defined (new variables only).
    const std::vector<Name8>& used_before() const { return used_before_; }
    std::int32_t used_before_count() const { return used_before_count_; }
    // Largest argument count of any RANK.
    std::int32_t rank_args() const { return rank_args_; }

private:
    enum class Prev {
        start,
        operand,
        op,
        open,
        func_open,
        close,
        func_close,
        cond_close,
        func,
        equals,
        if_stmt,
        then,
        comma
    };
    enum class FrameKind { plain, condition, function };
    struct Frame {
        FrameKind kind = FrameKind::plain;
        std::int32_t func = 0;
        bool strict = false;        // operands, commas and TO only
        std::vector<bool> single;   // per argument: a single operand
        std::size_t arg_start = 0;  // code index where the argument began
        bool empty = true;
    };

    std::int32_t word(std::int32_t w, std::int32_t& pos);
    std::int32_t operand(std::int32_t w, std::int32_t& pos);
    std::int32_t open();
    std::int32_t close();
    std::int32_t comma();
    std::int32_t range(std::int32_t& pos);
    std::int32_t op(std::int32_t w);
    std::int32_t function(std::int32_t w, std::int32_t& pos);
    std::int32_t assign();
    std::int32_t then();
    std::int32_t end();
    std::int32_t case_list(std::int32_t w, std::int32_t& pos);
    std::int32_t text(std::int32_t& pos);
    std::int32_t chars(std::int32_t& pos);
    std::int32_t emit(std::int32_t w);
    std::int32_t push(std::int32_t w);
    std::int32_t pop_to(std::int32_t prio, bool stop_at_open);
    std::int32_t seed();
    std::int32_t pending_name();
    std::int32_t new_constant(Raw kind, const std::array<char, 4>& bytes);
    void new_statement();
    bool operator_like() const;
    void note_argument();

    ArgContext& ctx_;
    Constants& cons_;
    std::vector<std::int32_t>& code_;
    std::int32_t code_limit_;
    Name8 para_;

    std::vector<std::int32_t> stack_;  // operator codes; "(" entries own a frame
    std::vector<Frame> frames_;
    Prev prev_ = Prev::start;
    std::int32_t prev_code_ = 0;
    std::int32_t words_ = 0;  // words of the statement
    bool has_eq_ = false, has_stfunc_ = false;
    int if_state_ = 0;  // 1 IF read, 2 in its condition, 3 condition closed
    bool had_then_ = false;
    bool cond_first_ = false;    // the next word is the condition's first
    std::int32_t ifvalue_ = -1;  // operands after a conditional IF (-1: none)
    std::size_t base_code_ = 0, base_stack_ = 0;
    std::int32_t pending_ = 0;   // a name just added to the table
    std::vector<bool> defined_;  // names assigned so far
    std::vector<Name8> used_before_;
    std::int32_t used_before_count_ = 0;
    std::int32_t rank_args_ = 0;
    std::int32_t last_function_ = 0;  // function whose list was closed last
};

}  // namespace zolm::trdetail
