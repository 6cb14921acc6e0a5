// The statement compiler: statements of a transformation paragraph into
// postfix code words, with the checks that number the compiler's errors.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getme_detail.h"
#include "flib/instructions/reader/trwords.h"
#include "flib/instructions/transform/trcomp_detail.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm::trdetail {

namespace {

using namespace trwords;

constexpr std::int32_t kMaxSeed = 30000;

// These functions accept only operands, commas and TO in their argument lists. Operators, nested
// parentheses and functions there are error 47.
bool strict_function(std::int32_t f) { return f == kRepl || f == kZscr || f == kSort || f == kRank; }

// Right-justifies in 10 columns. Longer numbers are not cut.
std::string i10(std::int64_t v) {
    std::string s = std::to_string(v);
    return s.size() < 10 ? std::string(10 - s.size(), ' ') + s : s;
}

}  // namespace

// True when the previous word leaves the statement expecting an operand, as at its start or after
// an operator, "(", "=", a comma, IF or THEN.
bool StatementCompiler::operator_like() const {
    switch (prev_) {
        case Prev::op:
        case Prev::equals:
        case Prev::open:
        case Prev::func_open:
        case Prev::comma:
        case Prev::if_stmt:
        case Prev::then:
        case Prev::start:
            return true;
        default:
            return false;
    }
}

std::int32_t StatementCompiler::emit(std::int32_t w) {
    // Stacked operators count against the limit because each one is emitted later. For example,
    // with a limit of 100, 95 code words and 5 stacked operators give error 18.
    if (static_cast<std::int64_t>(code_.size()) + static_cast<std::int64_t>(stack_.size()) + 1 > code_limit_) return 18;
    // RNDU and RNDG first turn the constant just emitted into their seed.
    if (w == kRndu || w == kRndg) {
        if (const auto e = seed(); e != 0) return e;
    }
    code_.push_back(w);
    return 0;
}

std::int32_t StatementCompiler::push(std::int32_t w) {
    if (static_cast<std::int64_t>(code_.size()) + static_cast<std::int64_t>(stack_.size()) + 1 > code_limit_) return 18;
    stack_.push_back(w);
    return 0;
}

// Pops and emits the stacked operators of priority prio or higher, stopping
// at a "(" (which only its ")" pops).
std::int32_t StatementCompiler::pop_to(std::int32_t prio, bool stop_at_open) {
    // Operators below base_stack_ belong to an IF's condition and THEN. They stay stacked until
    // the statement's end resets the base.
    while (stack_.size() > base_stack_) {
        const std::int32_t top = stack_.back();
        if (top == kOpen) {
            if (stop_at_open) break;
            return 0;
        }
        // Operators of equal priority are popped too, so a chain of them is emitted from left to
        // right.
        if (priority(top) < prio) break;
        stack_.pop_back();
        if (const auto e = emit(top); e != 0) return e;
    }
    return 0;
}

// The seed constant before RNDU or RNDG: a whole number from 1 to 30000 kept
// as a 32-bit integer in the constant's slot.
std::int32_t StatementCompiler::seed() {
    // The seed must be a constant written just before the function. It must not be a reserved
    // constant, nor one already used as a seed, text or characters; otherwise the error is 34.
    if (code_.empty() || !is_constant(code_.back())) return 34;
    const std::int32_t k = -code_.back() - kConstBase;
    cons_.fit();
    const auto idx = static_cast<std::size_t>(k - 1);
    if (k <= kReservedConstants || cons_.raw[idx] != Raw::value) return 34;
    const double v = cons_.value[idx];
    // Non-finite values become 0, values are clamped to plus or minus 2e9, and fractions are
    // dropped.
    const double t = std::trunc(std::clamp(std::isfinite(v) ? v : 0.0, -2.0e9, 2.0e9));
    std::int64_t s = static_cast<std::int64_t>(t);
    if (s < 0) s = -s;
    // The magnitude is kept when it lies from 1 to 30000; otherwise it is folded into that range.
    // For example, 0 becomes 1, 45000 becomes 15001, and -7 becomes 7.
    if (s < 1 || s > kMaxSeed) s = s % kMaxSeed + 1;
    // The warning appears only when the whole number changed, so 2.5 silently becomes 2.
    if (static_cast<double>(s) != t && pcunits().print_level() > 1) {
        LINUP(4, 0);
        listing_line("");
        listing_line(" * * * " + std::string(para_.data(), 8) + " PARAGRAPH WARNING * * * ");
        listing_line(" THE SEED VALUE USED FOR A RANDOM NUMBER GENERATOR MUST BE");
        listing_line(" BETWEEN 1 AND 30000.  THE SEED VALUE WAS CHANGED TO  = " + i10(s));
    }
    const auto s32 = static_cast<std::int32_t>(s);
    // The slot now holds the seed's 32-bit integer bytes. The value is updated to match.
    cons_.raw[idx] = Raw::seed;
    cons_.value[idx] = static_cast<double>(s32);
    std::memcpy(cons_.bytes[idx].data(), &s32, 4);
    return 0;
}

std::int32_t StatementCompiler::new_constant(Raw kind, const std::array<char, 4>& bytes) {
    if (static_cast<std::int32_t>(cons_.value.size()) >= ctx_.const_limit) {
        return ctx_.const_limit < kMaxConstants ? 18 : 7;
    }
    // Padding the kinds and bytes first keeps all three vectors the same length after the push.
    // The value is only a placeholder.
    cons_.fit();
    cons_.value.push_back(0.0);
    cons_.raw.push_back(kind);
    cons_.bytes.push_back(bytes);
    return 0;
}

void StatementCompiler::new_statement() {
    stack_.clear();
    frames_.clear();
    prev_ = Prev::start;
    prev_code_ = 0;
    words_ = 0;
    has_eq_ = has_stfunc_ = false;
    if_state_ = 0;
    had_then_ = false;
    cond_first_ = false;
    ifvalue_ = -1;
    // The statement's code begins here. assign checks that only one operand precedes "=".
    base_code_ = code_.size();
    base_stack_ = 0;
    ctx_.in_condition = false;
}

// A name added by the word before, used other than as an assignment target.
std::int32_t StatementCompiler::pending_name() {
    const std::int32_t t = pending_;
    pending_ = 0;
    if (t == 0) return 0;
    if (!ctx_.new_variables) return 11;
    if (used_before_count_ < 8) used_before_.push_back((*ctx_.names)[static_cast<std::size_t>(t - 1)]);
    ++used_before_count_;
    return 0;
}

void StatementCompiler::note_argument() {
    if (frames_.empty() || frames_.back().kind != FrameKind::function) return;
    frames_.back().empty = false;
}

// Compiles statement after statement until the text ends. Text that ends inside a statement is
// error 13.
std::int32_t StatementCompiler::run(std::int32_t& pos, std::int32_t& stmt) {
    new_statement();
    stmt = pos + 1;
    for (;;) {
        std::int32_t w = 0, st = 0;
        GETARG(ctx_, w, pos, st);
        if (st == kArgEnd) {
            if (words_ > 0) return 13;
            return 0;
        }
        // stmt follows the first word of each statement, so an error reports the start of the
        // statement it lies in.
        if (words_ == 0) stmt = ctx_.start;
        if (st != 0) return st;
        if (const auto e = word(w, pos); e != 0) return e;
        // A number ending in a period ("2.") counts as the statement's end mark.
        if (ctx_.ends_statement && words_ > 0) {
            if (const auto e = word(kEnd, pos); e != 0) return e;
        }
    }
}

std::int32_t StatementCompiler::word(std::int32_t w, std::int32_t& pos) {
    if (w == kEnd) return end();
    // The pending check is skipped for "=", so "NEWNAME = ..." assigns the new name rather than
    // using it.
    if (pending_ != 0 && w != kAssign) {
        if (const auto e = pending_name(); e != 0) return e;
    }
    // A function word must be followed by "(", and so must IF. A closed IF condition must be
    // followed by THEN.
    if (prev_ == Prev::func && w != kOpen) return 43;
    if (if_state_ == 1 && w != kOpen) return 23;
    if (if_state_ == 3 && w != kThen) return 25;
    ++words_;
    if (w < 0) return operand(w, pos);
    if (w == kOpen) return open();
    if (w == kClose) return close();
    if (w == kComma) return comma();
    if (w == kTo) return range(pos);
    if (w == kAssign) return assign();
    if (w == kThen) return then();
    if (w == kText) return text(pos);
    if (w == kChar) return chars(pos);
    if (is_function(w)) return function(w, pos);
    if (w == 0 || w > kCodesSearched) return 19;
    return op(w);
}

std::int32_t StatementCompiler::operand(std::int32_t w, std::int32_t& pos) {
    const bool added = ctx_.added_name;
    // OMIT and DELETE begin a case list instead of an operand.
    if (w == -(kNameBase + kNameOmit) || w == -(kNameBase + kNameDelete)) return case_list(w, pos);
    // After a conditional IF value, only one operand is allowed.
    if (ifvalue_ >= 1) return 24;
    switch (prev_) {
        case Prev::operand:
            return 9;
        case Prev::func_close:
            return 35;
        case Prev::close:
            return ctx_.in_condition ? 9 : 36;
        default:
            break;
    }
    if (ifvalue_ >= 0) ++ifvalue_;
    if (!frames_.empty() && frames_.back().kind == FrameKind::function) {
        auto& f = frames_.back();
        // The first word of a function argument marks where that argument's code starts, for the
        // single-operand test.
        if (f.empty) f.arg_start = code_.size();
    }
    if (const auto e = emit(w); e != 0) return e;
    note_argument();
    cond_first_ = false;
    prev_ = Prev::operand;
    // The word gives the pending name's table index, counted from 1.
    if (added) pending_ = -w - kNameBase;
    return 0;
}

std::int32_t StatementCompiler::open() {
    switch (prev_) {
        case Prev::operand:
            // "(" right after an operand is error 33 after a name and error 40 after anything
            // else.
            return is_name(code_.back()) ? 33 : 40;
        case Prev::close:
            return 38;
        case Prev::func_close:
            return 31;
        default:
            break;
    }
    Frame f;
    // The frame kind depends on what came before: after IF it is the condition, after a function
    // word it is the argument list, and inside a strict list a plain "(" is refused.
    if (if_state_ == 1) {
        f.kind = FrameKind::condition;
        if_state_ = 2;
        ctx_.in_condition = true;
        cond_first_ = true;
    } else if (prev_ == Prev::func) {
        f.kind = FrameKind::function;
        f.func = prev_code_;
        f.strict = strict_function(prev_code_);
    } else if (!frames_.empty() && frames_.back().strict) {
        return 47;
    } else {
        note_argument();
    }
    // A "(" that opens a function's argument starts that argument's code here.
    if (!frames_.empty() && frames_.back().kind == FrameKind::function && frames_.back().empty) {
        frames_.back().arg_start = code_.size();
    }
    f.arg_start = code_.size();
    const bool func = f.kind == FrameKind::function;
    frames_.push_back(std::move(f));
    if (const auto e = push(kOpen); e != 0) return e;
    prev_ = func ? Prev::func_open : Prev::open;
    return 0;
}

std::int32_t StatementCompiler::close() {
    // A ")" after an operator, an open parenthesis or a comma is error 46, so an empty argument
    // list is refused too.
    if (operator_like()) return 46;
    if (frames_.empty()) return 17;
    if (const auto e = pop_to(-2, true); e != 0) return e;
    if (stack_.size() <= base_stack_ || stack_.back() != kOpen) return 17;
    stack_.pop_back();
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    if (f.kind == FrameKind::condition) {
        if_state_ = 3;
        ctx_.in_condition = false;
        prev_ = Prev::cond_close;
        return 0;
    }
    if (f.kind == FrameKind::plain) {
        prev_ = Prev::close;
        return 0;
    }
    // The close of a function's argument list.
    f.single.push_back(code_.size() == f.arg_start + 1 && is_operand(code_.back()));
    const auto n = static_cast<std::int32_t>(f.single.size());
    const Word& fw = word_entry(f.func);
    switch (fw.args) {
        case Args::one:
        case Args::single:
            if (n > 1) return 48;
            break;
        case Args::days:
            if (n != 1 && n != 3) return 49;
            break;
        case Args::five:
            if (n != 5) return 50;
            break;
        case Args::odd:
            if (n % 2 == 0) return 51;
            break;
        case Args::even:
            if (n % 2 != 0) return 52;
            if (f.func == kFill) {
                // For FILL, every second argument counting back from the last must be a single
                // operand. For example, in FILL(A, B, C, D) that means D and B.
                for (std::int32_t i = n - 1; i >= 0; i -= 2) {
                    if (!f.single[static_cast<std::size_t>(i)]) return 54;
                }
            }
            break;
        default:
            break;
    }
    if (f.func == kRank) rank_args_ = std::max(rank_args_, n);
    // List functions are followed by a count word. For example, three arguments give kCountBase +
    // 3.
    if (f.func >= kFirstList) {
        if (const auto e = emit(kCountBase + n); e != 0) return e;
    }
    last_function_ = f.func;
    prev_ = Prev::func_close;
    return 0;
}

std::int32_t StatementCompiler::comma() {
    // Commas are valid only directly inside the argument list of a list function.
    if (frames_.empty() || frames_.back().kind != FrameKind::function || frames_.back().func < kFirstList) return 48;
    if (operator_like()) return 46;
    if (const auto e = pop_to(-1, true); e != 0) return e;
    auto& f = frames_.back();
    f.single.push_back(code_.size() == f.arg_start + 1 && is_operand(code_.back()));
    f.arg_start = code_.size();
    prev_ = Prev::comma;
    return 0;
}

// A TO B in an argument list: every variable from A to B, in variable order
// (case variables, then the names that become new variables).
std::int32_t StatementCompiler::range(std::int32_t& pos) {
    if (frames_.empty() || frames_.back().kind != FrameKind::function || prev_ != Prev::operand) return 45;
    const auto nv = static_cast<std::int32_t>(ctx_.variables.size());
    auto ordinal = [&](std::int32_t w) -> std::int32_t {
        if (is_variable(w)) return -w;
        // A variable's ordinal: case variable c is c, and name kReservedNames + j is nv + j. Any
        // other word has ordinal 0 and is refused.
        if (is_name(w) && -w - kNameBase > kReservedNames) return nv + (-w - kNameBase - kReservedNames);
        return 0;
    };
    const std::int32_t a = ordinal(code_.back());
    std::int32_t w = 0, st = 0;
    GETARG(ctx_, w, pos, st);
    if (st > 0) return st;
    if (st != 0 || w >= 0) return 45;
    if (ctx_.added_name) pending_ = -w - kNameBase;
    const std::int32_t b = ordinal(w);
    if (a == 0 || b == 0 || b < a) return 45;
    // Temporary names are not ordered after the case variables.
    if (!ctx_.new_variables && ((a <= nv) != (b <= nv))) return 45;
    // The operand word for A is replaced by the whole run. For example, with nv 5, A as variable 4
    // and B as the third new name, the words for ordinals 4 through 8 are emitted.
    code_.pop_back();
    for (std::int32_t o = a; o <= b; ++o) {
        const std::int32_t word = o <= nv ? -o : -(kNameBase + kReservedNames + (o - nv));
        // Each variable after the first counts as its own single-operand argument, so FILL and the
        // argument-count checks see the expanded list.
        if (o > a) {
            auto& f = frames_.back();
            f.single.push_back(true);
            f.arg_start = code_.size();
        }
        if (const auto e = emit(word); e != 0) return e;
    }
    if (pending_ != 0) {
        if (const auto e = pending_name(); e != 0) return e;
    }
    prev_ = Prev::operand;
    return 0;
}

std::int32_t StatementCompiler::op(std::int32_t w) {
    if (w == kIfValue) {
        // IF at a statement's start or after THEN opens an IF statement. Elsewhere it is the
        // conditional IF value, which needs an assignment already made, an operand just read and
        // no open parenthesis.
        if (prev_ == Prev::start || prev_ == Prev::then) {
            if (if_state_ != 0) return 23;
            if (const auto e = push(kIf); e != 0) return e;
            if_state_ = 1;
            prev_ = Prev::if_stmt;
            return 0;
        }
        if (!has_eq_ || prev_ != Prev::operand || ifvalue_ >= 0 || !frames_.empty()) return 24;
    }
    if (ifvalue_ >= 0) return 24;
    if (!frames_.empty() && frames_.back().strict) return 47;
    // A minus becomes unary after "(", "=", a comma or certain operators. Unary operators are
    // stacked without popping, so they bind right to left.
    if (w == kSub && (prev_ == Prev::open || prev_ == Prev::func_open || prev_ == Prev::equals ||
                      prev_ == Prev::comma || (prev_ == Prev::op && prev_code_ >= 6 && prev_code_ <= 32))) {
        w = kNeg;
    }
    if (cond_first_ && w >= 4 && w <= 14) return 13;
    cond_first_ = false;
    if (w < 16 && operator_like()) return 8;
    if (w == kNot && !operator_like()) return 8;
    if (w != kNeg && w != kNot) {
        if (const auto e = pop_to(priority(w), true); e != 0) return e;
    }
    // AND and OR are refused (error 37) when the last emitted word is an operator outside the kLT
    // through kNot range.
    if ((w == kAnd || w == kOr) && !code_.empty()) {
        const std::int32_t last = code_.back();
        if (last > 0 && last < kCountBase && (last < kLT || last > kNot)) return 37;
    }
    note_argument();
    if (const auto e = push(w); e != 0) return e;
    // From here on, ifvalue_ counts the operands of the conditional IF.
    if (w == kIfValue) ifvalue_ = 0;
    prev_ = Prev::op;
    prev_code_ = w;
    return 0;
}

std::int32_t StatementCompiler::function(std::int32_t w, std::int32_t& pos) {
    (void)pos;
    switch (prev_) {
        case Prev::operand:
            return 10;
        case Prev::func_close:
            return 29;
        case Prev::close:
            return 36;
        default:
            break;
    }
    if (ifvalue_ >= 0) return 24;
    if (!frames_.empty() && frames_.back().strict) return 47;
    // A statement function takes the place of an assignment. A statement may hold at most one of
    // the two.
    if (word_entry(w).statement) {
        if (has_stfunc_ || has_eq_) return 44;
        has_stfunc_ = true;
    }
    cond_first_ = false;
    note_argument();
    if (const auto e = push(w); e != 0) return e;
    prev_ = Prev::func;
    prev_code_ = w;
    return 0;
}

std::int32_t StatementCompiler::assign() {
    if (has_eq_ || has_stfunc_) return 42;
    if (prev_ != Prev::operand) return 39;
    // "=" needs exactly one operand since the statement began, or since THEN, and nothing stacked.
    if (code_.size() != base_code_ + 1 || stack_.size() != base_stack_) return 39;
    const std::int32_t t = code_.back();
    if (is_variable(t)) {
        // Case variable c becomes the target word -(kTargetBase + c), and name n becomes
        // -(kNameTargetBase + n). Constants cannot be assigned (error 12).
        code_.back() = -(kTargetBase - t);
    } else if (is_name(t)) {
        const std::int32_t n = -t - kNameBase;
        code_.back() = -(kNameTargetBase + n);
        if (defined_.size() < static_cast<std::size_t>(n + 1)) defined_.resize(static_cast<std::size_t>(n + 1));
        defined_[static_cast<std::size_t>(n)] = true;
    } else {
        return 12;
    }
    pending_ = 0;
    has_eq_ = true;
    if (const auto e = push(kAssign); e != 0) return e;
    prev_ = Prev::equals;
    return 0;
}

std::int32_t StatementCompiler::then() {
    if (if_state_ == 3) {
        if (const auto e = pop_to(priority(kThen), true); e != 0) return e;
        if (const auto e = push(kThen); e != 0) return e;
        if_state_ = 0;
        had_then_ = true;
        // Moving both bases makes the action after THEN start over as a statement of its own,
        // while the IF and THEN operators stay stacked below it.
        base_code_ = code_.size();
        base_stack_ = stack_.size();
        prev_ = Prev::then;
        return 0;
    }
    if (if_state_ == 2) return prev_ == Prev::op || prev_ == Prev::open ? 41 : 32;
    if (if_state_ == 1) return 23;
    // A THEN that does not follow a closed condition is error 22 when the statement already has a
    // THEN or an assignment, and error 21 otherwise.
    return had_then_ || has_eq_ ? 22 : 21;
}

std::int32_t StatementCompiler::end() {
    // An end mark with no words before it, as in ".;", is ignored.
    if (words_ == 0) return 0;
    if (pending_ != 0) {
        if (const auto e = pending_name(); e != 0) return e;
    }
    if (if_state_ == 1) return 23;
    if (if_state_ == 2) return 27;
    if (if_state_ == 3) return 25;
    if (prev_ == Prev::func) return 43;
    if (operator_like()) return 13;
    if (!frames_.empty()) return frames_.back().kind == FrameKind::function ? 28 : 17;
    if (ifvalue_ == 0) return 13;
    if (!has_eq_ && !has_stfunc_) return 13;
    // Resetting the base lets the final pop also emit the IF and THEN operators held below it.
    base_stack_ = 0;
    if (const auto e = pop_to(-100, true); e != 0) return e;
    new_statement();
    return 0;
}

// OMIT = 3, 7. and DELETE = ...: 301 or 302, the count and the case numbers.
// The list is a sentence of the sentence reader, which expands its ranges
// (2 TO 6 BY 2) and repetitions (3*4) and refuses, with its message under
// the command and the paragraph, what a list of case numbers cannot hold:
// a name, a text, a fraction, a negative number, a number beyond an
// integer or a tab.
std::int32_t StatementCompiler::case_list(std::int32_t w, std::int32_t& pos) {
    // A case list must be the statement's first word (otherwise error 20). Its code words are OMIT
    // or DELETE, the count and the case numbers. It ends its statement itself.
    if (words_ != 1) return 20;
    // The name was not added by this word; nothing is pending.
    const bool omit = w == -(kNameBase + kNameOmit);
    SentenceRequest rq = make_request(para_, name8(omit ? "OMIT" : "DELETE"), -1, 0, 13);
    rq.no_tab = true;
    std::vector<std::int32_t> cases(static_cast<std::size_t>(rq.limit));
    SentenceResult out{cases, {}, {}};
    const std::int32_t status = read_values(ctx_.text, ctx_.bound, pos, rq, out);
    if (status != 0) return kCaseListValue;
    if (!out.found) return 13;
    // The count word and the case numbers are written directly, so their room is checked here
    // rather than by emit.
    if (static_cast<std::int64_t>(code_.size()) + 2 + out.count > code_limit_) return 18;
    code_.push_back(omit ? kOmit : kDelete);
    code_.push_back(out.count);
    code_.insert(code_.end(), cases.begin(), cases.begin() + out.count);
    new_statement();
    return 0;
}

// TEXT('...'): the text in consecutive constants of 4 characters, the last
// padded with zero bytes; the operand of the first, the count word, TEXT.
std::int32_t StatementCompiler::text(std::int32_t& pos) {
    // TEXT is valid only at a statement's start or after THEN, and it takes the place of an
    // assignment.
    if (prev_ != Prev::start && prev_ != Prev::then) return prev_ == Prev::operand ? 10 : 44;
    if (has_stfunc_ || has_eq_) return 44;
    has_stfunc_ = true;
    auto at = [&](std::int32_t p) -> int {
        if (p < 1 || p > ctx_.bound || p > static_cast<std::int32_t>(ctx_.text.size())) return -1;
        return static_cast<unsigned char>(ctx_.text[static_cast<std::size_t>(p - 1)]);
    };
    auto quote = [](int c) { return c >= 0 && intchr_code(static_cast<unsigned char>(c)) == 45; };
    std::int32_t p = pos + 1;
    while (at(p) == ' ' || at(p) == '\t') ++p;
    if (at(p) != '(') {
        pos = p;
        return 53;
    }
    ++p;
    while (at(p) == ' ' || at(p) == '\t') ++p;
    if (!quote(at(p))) {
        pos = p;
        return 53;
    }
    const int q = at(p++);
    std::string s;
    for (;;) {
        const int c = at(p);
        if (c < 0) {
            pos = p - 1;
            return 53;
        }
        if (c == q) {
            // A doubled quote inside the text stands for one quote character. For example, 'IT''S'
            // gives IT'S.
            if (at(p + 1) == q) {
                s.push_back(static_cast<char>(c));
                p += 2;
                continue;
            }
            break;
        }
        s.push_back(static_cast<char>(c));
        ++p;
    }
    ++p;
    while (at(p) == ' ' || at(p) == '\t') ++p;
    pos = p;
    if (at(p) != ')') return 53;
    // Empty text still takes one constant, holding zero bytes.
    if (s.empty()) s.push_back('\0');
    // No more pieces than the free constants allow.
    const std::int32_t free = ctx_.const_limit - static_cast<std::int32_t>(cons_.value.size());
    std::int32_t m = static_cast<std::int32_t>((s.size() + 3) / 4);
    if (free < 1) return ctx_.const_limit < kMaxConstants ? 18 : 7;
    // Text beyond the free constants is dropped. For example, 10 characters take 3 constants, and
    // the last holds 2 characters and 2 zero bytes.
    m = std::min(m, free);
    const auto first = static_cast<std::int32_t>(cons_.value.size()) + 1;
    for (std::int32_t i = 0; i < m; ++i) {
        std::array<char, 4> b{};
        for (std::size_t j = 0; j < 4; ++j) {
            const auto k = static_cast<std::size_t>(i) * 4 + j;
            b[j] = k < s.size() ? s[k] : '\0';
        }
        if (const auto e = new_constant(Raw::text, b); e != 0) return e;
    }
    if (const auto e = emit(-(kConstBase + first)); e != 0) return e;
    if (const auto e = emit(kCountBase + m); e != 0) return e;
    if (const auto e = emit(kText); e != 0) return e;
    // The call counts as a closed function, so the statement must end or go on with an operator.
    prev_ = Prev::func_close;
    return 0;
}

// CHAR(...): up to 4 characters as they stand, blank-padded, as one
// constant whose operand takes the place of the call.
std::int32_t StatementCompiler::chars(std::int32_t& pos) {
    auto at = [&](std::int32_t p) -> int {
        if (p < 1 || p > ctx_.bound || p > static_cast<std::int32_t>(ctx_.text.size())) return -1;
        return static_cast<unsigned char>(ctx_.text[static_cast<std::size_t>(p - 1)]);
    };
    std::int32_t p = pos + 1;
    while (at(p) == ' ' || at(p) == '\t') ++p;
    // CHAR without a "(" is not counted as a word of the statement.
    if (at(p) != '(') {
        --words_;  // CHAR without its parentheses does nothing
        return 0;
    }
    std::int32_t q = p + 1;
    std::array<char, 4> b{' ', ' ', ' ', ' '};
    std::size_t n = 0;
    while (at(q) >= 0 && at(q) != ')') {
        // Only the first 4 characters are kept; the rest up to ")" are skipped.
        if (n < 4) b[n++] = static_cast<char>(at(q));
        ++q;
    }
    if (at(q) != ')') {
        pos = q - 1;
        return 17;
    }
    pos = q;
    if (const auto e = new_constant(Raw::chars, b); e != 0) return e;
    float f;
    std::memcpy(&f, b.data(), 4);
    // The value holds the same bytes read as a float. slot() stores the raw bytes for characters
    // anyway.
    cons_.value.back() = static_cast<double>(f);
    return operand(-(kConstBase + static_cast<std::int32_t>(cons_.value.size())), pos);
}

}  // namespace zolm::trdetail
