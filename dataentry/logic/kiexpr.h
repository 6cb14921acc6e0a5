// The data-entry program's expression language: case-selection conditions,
// the IF conditions and SET right sides of cross checks, and the
// transformation command. A text is split into tokens, reordered into
// postfix order by an operator-precedence pass (a token's class is its
// precedence), and evaluated on a case by a stack machine. Every value
// carries a missing flag; logic is three-valued.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"

namespace zolm::ki {

// Value types; a date holds eight characters MMDDYYYY, a category an item
// text of up to 25 characters.
enum ValueType : int { kvNumeric = 0, kvLogical = 1, kvText = 2, kvDate = 3, kvCategory = 4, kvMissing = 10 };

// Token classes, which are also the operators' precedences.
enum TokenClass : int {
    kOperand = 0,
    kLogical = 1,
    kCompare = 2,
    kAddSub = 3,
    kSign = 4,
    kMulDiv = 5,
    kPower = 6,  // "**", NOT, ABS
    kFunction = 7,
    kParen = 8
};

inline constexpr std::size_t kMaxToken = 79;      // characters of one token
inline constexpr std::size_t kMaxLiteral = 77;    // characters between a literal's quotes
inline constexpr std::size_t kMaxExprText = 320;  // the longest expression text (an IF condition)
inline constexpr std::size_t kExprTransform = 80;

struct Token {
    std::string text;  // a word as typed, an operator, or a literal with its quotes
    int pos = 0;       // where an operator or parenthesis starts in the text
    int cls = kOperand;
};

// A split text in text order, or a compiled expression in postfix order.
using Code = std::vector<Token>;

struct Value {
    int type = kvNumeric;
    bool missing = false;
    double num = 0;      // numeric
    bool logic = false;  // logical
    std::string text;    // text, date, category
    int style = 0;       // date style of the variable a date came from
    int decimals = 0;    // decimals of the variable a number came from
};

// What the routines show and the flags the callers share with them. The
// message box and bell are the screen's; here they are collected so that
// the caller (or a test) decides what to do with them.
struct ExprEnv {
    bool bell_on = true;  // the settings' bell
    std::vector<std::string> messages;
    int bells = 0;
    int type_error = 1;  // set to 0 by a type error
    int probe = 0;       // 1 while a SET right side is checked
    int probed = 0;      // type of the last value made in a probe; 100 after a mismatch
    int target = 0;      // type of the SET statement's variable
    int transform = 0;   // 1 while the transformation command runs
    int refused = 0;     // numbers SET statements did not store, being outside their variable's range

    void msgbox(std::string text) { messages.push_back(std::move(text)); }
    void bell() {
        if (bell_on) ++bells;
    }
};

// Evaluation modes.
enum EvalMode : int { kRunCondition = 0, kRunValue = 1, kCheckCondition = 2, kCheckValue = 3 };

// Splits the text into classed tokens; nothing after a message.
std::optional<Code> lexexp(std::string_view text, ExprEnv& env);
// Compiles the text to postfix order and, unless skip_check, evaluates it
// once in check mode (mode 2 or 3). Nothing for a blank text (no message),
// a text longer than kMaxExprText, a failed split or a failed check.
std::optional<Code> compexp(std::string_view text, const std::vector<Variable>& vars, ExprEnv& env, bool skip_check,
                            int mode);
// Evaluates a compiled expression on case caseno, whose record is rec
// (nullptr in check mode: variables stand for dummies). Conditions (modes 0
// and 2): 1 true, 0 false, 3 unknown; values (modes 1 and 3): 1. -2 on
// every failure.
int evalcond(std::int64_t caseno, const std::string* rec, const Code& code, const std::vector<Variable>& vars,
             ExprEnv& env, int mode);
// The single value of a compiled expression on a case, or nothing.
std::optional<Value> evalval(std::int64_t caseno, const std::string* rec, const Code& code,
                             const std::vector<Variable>& vars, ExprEnv& env);
// Number of operands the operator takes (1 or 2).
int arity(const Token& op);
// Applies the operator to the top of the stack (which holds at least its
// operands), leaving the stack as it is: the new value, or nothing after a
// type error (its message shown, type_error set to 0).
std::optional<Value> applyop(const Token& op, const std::vector<Value>& stack, ExprEnv& env);
// The value of the variable's slot in the case record.
Value loadval(const Variable& v, const std::string& rec);
// The variable whose name equals name, case and outer blanks ignored.
const Variable* findvar(std::string_view name, const std::vector<Variable>& vars);

// The first case from start on (forward, or backward for direction -1)
// whose condition is true; start itself without a condition; 0 when start
// is not a case or none is found.
std::int64_t findcase(CaseStore& store, std::int64_t start, int direction, const Code* cond,
                      const std::vector<Variable>& vars, ExprEnv& env);
// Up to 21 successive cases from first on that meet the condition, the
// rest 0: 1 when one was found, else 0.
int findpage(const Code* cond, CaseStore& store, const std::vector<Variable>& vars, std::array<std::int64_t, 21>& page,
             std::int64_t first, ExprEnv& env);

// The next piece of text from pos up to the first of delims; pos moves past
// the delimiter. Nothing at the end or when the rest is blank.
std::optional<std::string> nextpiece(std::string_view text, std::size_t& pos, std::string_view delims);

}  // namespace zolm::ki
