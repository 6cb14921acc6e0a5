/*
 * Compiles and runs the expressions of the data-entry program. lexexp cuts a text into classed
 * tokens, compexp reorders them into postfix code using the class numbers as binding strength, and
 * run pushes operands on a value stack and lets applyop replace the top one or two values with
 * each operator's result. Operands come from the case record or, when no record is given, from
 * dummies, so an expression can be checked before use. evalcond and evalval judge the final stack;
 * findcase and findpage search the case store with a compiled condition.
 */
#include "dataentry/logic/kiexpr.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dataentry/logic/kidate.h"
#include "dataentry/logic/kivalue.h"
#include "platform/kit/base/trim.h"

namespace zolm::ki {

namespace {

// Only ASCII letters change case; other bytes pass through unchanged.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_nocase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// -1, 0 or 1 as a is before, equal to or after b, case ignored.
int compare_nocase(std::string_view a, std::string_view b) {
    // Compares lowercased bytes as unsigned; when one text is a prefix of the other the shorter
    // comes first, so "ab" is before "abc".
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const char x = lower(a[i]), y = lower(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool is_operator_char(char c) { return std::string_view("()*+-/<=>").find(c) != std::string_view::npos; }

// These words are functions only when "(" follows them directly; otherwise they are operands such
// as variable names.
constexpr std::array<std::string_view, 18> kFunctions{"LN",   "LOG",  "SQRT", "EXP",  "SIN",  "COS",
                                                      "TAN",  "ASIN", "ACOS", "ATAN", "INT",  "SIGN",
                                                      "CHAR", "MISS", "CODE", "DATE", "NAME", "CATE"};

// paren_follows is true only when "(" comes right after the word, so in "SIN (X)" SIN is an
// operand, looked up later as a variable. NOT and ABS take the power class and are unary by arity.
int word_class(std::string_view word, bool paren_follows) {
    const std::string u = upper(word);
    if (u == "AND" || u == "XOR" || u == "OR") return kLogical;
    if (u == "GT" || u == "EQ" || u == "NE" || u == "LE" || u == "LT" || u == "GE") return kCompare;
    if (u == "MOD") return kMulDiv;
    if (u == "NOT") return kPower;
    if (paren_follows && u == "ABS") return kPower;
    if (paren_follows && std::find(kFunctions.begin(), kFunctions.end(), u) != kFunctions.end()) return kFunction;
    return kOperand;
}

// Only digits and dots; a sign is a token of its own, so "-3" lexes as a sign followed by 3.
bool is_number_word(std::string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

Value make_missing(int type) {
    Value v;
    v.type = type;
    v.missing = true;
    return v;
}

Value make_number(double x) {
    Value v;
    v.num = x;
    return v;
}

Value make_logic(bool b) {
    Value v;
    v.type = kvLogical;
    v.logic = b;
    return v;
}

Value make_text(int type, std::string text) {
    Value v;
    v.type = type;
    v.text = std::move(text);
    return v;
}

// A value of type kvMissing, as XMIS gives, passes both as a number and as a truth value.
bool numeric_like(const Value& v) { return v.type == kvNumeric || v.type == kvMissing; }
bool logical_like(const Value& v) { return v.type == kvLogical || v.type == kvMissing; }

// The date as year, month, day, blanks as zeros.
std::string calendar_order(const std::string& mmddyyyy) {
    // Reorders MMDDYYYY to YYYYMMDD so that text order is date order: 12301989 becomes 19891230,
    // which is before 19900101.
    std::string d = mmddyyyy.substr(0, 8);
    d.resize(8, '0');
    std::replace(d.begin(), d.end(), ' ', '0');
    return d.substr(4, 4) + d.substr(0, 4);
}

std::string zero_blanks(const std::string& date) {
    std::string d = date;
    std::replace(d.begin(), d.end(), ' ', '0');
    return d;
}

// Order of two present values of one type: -1, 0 or 1.
int order(const Value& l, const Value& r) {
    switch (l.type) {
        case kvDate:
            return compare_nocase(calendar_order(l.text), calendar_order(r.text));
        case kvText:
        case kvCategory:
            return compare_nocase(l.text, r.text);
        case kvLogical:
            return static_cast<int>(l.logic) - static_cast<int>(r.logic);
        default:
            return l.num < r.num ? -1 : l.num > r.num ? 1 : 0;
    }
}

// Text ignores case and trailing blanks; a category is equal when the right text matches any piece
// of the left item, case ignored.
bool equal(const Value& l, const Value& r) {
    switch (l.type) {
        case kvDate:
            return zero_blanks(l.text) == zero_blanks(r.text);
        case kvText:
            return same_nocase(kit::trim_right(l.text), kit::trim_right(r.text));
        case kvCategory: {
            const auto ps = item_pieces(l.text);
            return std::any_of(ps.begin(), ps.end(), [&](std::string_view p) { return same_nocase(p, r.text); });
        }
        case kvLogical:
            return l.logic == r.logic;
        default:
            return l.num == r.num;
    }
}

// Three-valued AND, OR, XOR: 1 true, 0 false, -1 missing.
int tri(const Value& v) { return v.missing ? -1 : v.logic ? 1 : 0; }

Value from_tri(int t) { return t < 0 ? make_missing(kvLogical) : make_logic(t == 1); }

// The result of a maths-library call, missing on a domain or range error.
template <class F>
Value maths(double x, F f) {
    // errno is cleared before the call so that only this call's error is seen, and again after it
    // so that no later check inherits it; a non-finite result, such as exp of 1000, also counts as
    // missing.
    errno = 0;
    const double y = f(x);
    const bool bad = errno != 0 || !std::isfinite(y);
    errno = 0;
    return bad ? make_missing(kvNumeric) : make_number(y);
}

// Shows the message, sets env.type_error to 0 and gives nothing, which ends the run of the
// expression.
std::optional<Value> type_error(ExprEnv& env, const char* text) {
    env.msgbox(text);
    env.type_error = 0;
    return std::nullopt;
}

std::optional<Value> apply_function(const std::string& name, const Value& x, ExprEnv& env) {
    struct Numeric {
        std::string_view name;
        const char* message;
        double (*f)(double);
        bool (*domain)(double);  // false: the result is missing
    };
    static const Numeric kNumeric[] = {
        {"LN", "Incompatible argument type.     (ln)", [](double a) { return std::log(a); },
         [](double a) { return a > 0; }},
        {"LOG", "Incompatible argument type.     (log)", [](double a) { return std::log10(a); },
         [](double a) { return a > 0; }},
        {"SQRT", "Incompatible argument type.     (sqrt)", [](double a) { return std::sqrt(a); },
         [](double a) { return a >= 0; }},
        {"EXP", "Incompatible argument type.     (exp)", [](double a) { return std::exp(a); }, nullptr},
        {"SIN", "Incompatible argument type.     (sin)", [](double a) { return std::sin(a); }, nullptr},
        {"COS", "Incompatible argument type.     (cos)", [](double a) { return std::cos(a); }, nullptr},
        {"TAN", "Incompatible argument type.     (tan)", [](double a) { return std::tan(a); }, nullptr},
        {"ASIN", "Incompatible argument type.     (asin)", [](double a) { return std::asin(a); },
         [](double a) { return std::fabs(a) <= 1; }},
        {"ACOS", "Incompatible argument type.     (acos)", [](double a) { return std::acos(a); },
         [](double a) { return std::fabs(a) <= 1; }},
        {"ATAN", "Incompatible argument type.    (atan)", [](double a) { return std::atan(a); }, nullptr},
        {"INT", "Incompatible argument type.     (int)", [](double a) { return std::trunc(a); }, nullptr},
        {"SIGN", "Incompatible argument type.     (sign)", [](double a) { return a > 0   ? 1.0
                                                                                 : a < 0 ? -1.0
                                                                                         : 0.0; },
         nullptr},
    };
    // A domain test that fails gives a missing value without calling the function, so SQRT(-4) and
    // LN(0) are missing, not errors; a missing argument is missing too, but a non-numeric one
    // shows the entry's message.
    for (const auto& f : kNumeric) {
        if (f.name != name) continue;
        if (!numeric_like(x)) return type_error(env, f.message);
        if (x.missing || (f.domain && !f.domain(x.num))) return make_missing(kvNumeric);
        return maths(x.num, f.f);
    }
    // MISS takes any type and gives a present truth value, never a missing one.
    if (name == "MISS") return make_logic(x.missing);
    if (name == "CHAR") {
        // Truth values and the untyped missing value have no text form, so they give missing text.
        if (x.missing || x.type == kvLogical || x.type == kvMissing) return make_missing(kvText);
        switch (x.type) {
            case kvText:
                return make_text(kvText, x.text);
            case kvDate:
                return make_text(kvText, showdate(x.style, x.text));
            case kvCategory:
                return make_text(kvText, std::string(kit::trim_right(item_pieces(x.text)[0])));
            default: {
                char buf[400];
                // Always six decimals: 2.5 becomes "2.500000".
                std::snprintf(buf, sizeof buf, "%f", x.num);
                return make_text(kvText, std::string(kit::trim_right(buf)));
            }
        }
    }
    if (name == "CODE" || name == "NAME") {
        if (x.type != kvCategory && x.type != kvMissing)
            return type_error(env, name == "CODE" ? "Incompatible argument type.     (code)"
                                                  : "Incompatible argument type.     (name)");
        if (x.missing) return make_missing(name == "CODE" ? kvNumeric : kvText);
        // NAME gives the first piece, and CODE gives the second read as a number; strtod gives 0
        // for a second piece that is not a number.
        const auto ps = item_pieces(x.text);
        if (name == "NAME") return make_text(kvText, std::string(ps[0]));
        // An item without a code has a missing code.
        if (ps.size() < 2) return make_missing(kvNumeric);
        return make_number(std::strtod(std::string(ps[1]).c_str(), nullptr));
    }
    if (name == "CATE") {
        if (x.type != kvText && x.type != kvMissing)
            return type_error(env, "Incompatible function argument type.  (cate)");
        if (x.missing) return make_missing(kvCategory);
        return make_text(kvCategory, x.text);
    }
    // DATE
    if (x.missing) return make_missing(kvDate);
    // A missing argument of any type has already given a missing date; a present one must be text
    // in style 0, so "12/30/89" gives 12301989, and any text parsedate refuses is a type error.
    if (x.type != kvText) return type_error(env, "Incompatible function argument type.  (date)");
    auto d = parsedate(0, x.text);
    if (!d) return type_error(env, "Incompatible function argument type.  (date)");
    return make_text(kvDate, zero_blanks(*d));
}

// The dummy a variable stands for in check mode.
Value dummy(const Variable& v) {
    // Each type gets a sample value so that compexp can test the expression's types without a
    // record: X's of the text length, a fixed date in the variable's style, the first category
    // item or "X:1", or 4 with the variable's decimals.
    switch (v.type) {
        case kText:
            return make_text(kvText, std::string(static_cast<std::size_t>(std::max(v.length, 0)), 'X'));
        case kDate: {
            Value d = make_text(kvDate, showdate(v.style, "12121989"));
            d.style = v.style;
            return d;
        }
        case kCategory:
            return make_text(kvCategory, v.items.empty() ? std::string("X:1") : v.items.front());
        default: {
            Value n = make_number(4.0);
            n.decimals = v.decimals;
            return n;
        }
    }
}

// While env.probe is 1, env.probed holds the type of the last value pushed, which at the end is
// the type of the expression's result.
void probe(ExprEnv& env, const Value& v) {
    if (env.probe == 1) env.probed = v.type;
}

// Runs the compiled expression; the value stack at the end, or nothing.
std::optional<std::vector<Value>> run(std::int64_t caseno, const std::string* rec, const Code& code,
                                      const std::vector<Variable>& vars, ExprEnv& env) {
    std::vector<Value> stack;
    for (const Token& t : code) {
        // A parenthesis left in the code rings the bell and is skipped.
        if (t.cls == kParen) {
            env.bell();
            continue;
        }
        if (t.cls == kOperand) {
            Value v;
            const std::string u = upper(t.text);
            // Operand words are tried in this order, with case ignored for the two names: KASE
            // (the case number), XMIS (an untyped missing value), quoted text with its quotes
            // removed, numbers, and then variable names.
            if (u == "KASE") {
                v = make_number(static_cast<double>(caseno));
            } else if (u == "XMIS") {
                v = make_missing(kvMissing);
            } else if (!t.text.empty() && t.text.front() == '"') {
                v = make_text(kvText, t.text.substr(1, t.text.size() >= 2 ? t.text.size() - 2 : 0));
            } else if (is_number_word(t.text)) {
                v = make_number(std::strtod(t.text.c_str(), nullptr));
            } else {
                const Variable* var = findvar(t.text, vars);
                if (!var) {
                    env.bell();
                    return std::nullopt;
                }
                v = rec ? loadval(*var, *rec) : dummy(*var);
            }
            probe(env, v);
            stack.push_back(std::move(v));
            continue;
        }
        const auto n = static_cast<std::size_t>(arity(t));
        // Too few values means the operators and operands do not fit, as in "3 +".
        if (stack.size() < n) {
            env.msgbox("Illegal expression");
            return std::nullopt;
        }
        // applyop reads the top n values without removing them; they are dropped only after it
        // succeeds and are then replaced by its result.
        auto v = applyop(t, stack, env);
        if (!v) return std::nullopt;
        stack.resize(stack.size() - n);
        probe(env, *v);
        stack.push_back(std::move(*v));
    }
    return stack;
}

}  // namespace

std::optional<Code> lexexp(std::string_view text, ExprEnv& env) {
    Code out;
    bool counted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // Only the blank separates words; a tab is part of a word.
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const char c = text[i];
        Token t;
        if (c == '"') {
            const auto close = text.find('"', i + 1);
            // The literal between the quotes may have at most kMaxLiteral characters; the token
            // keeps both quotes.
            if (close == std::string_view::npos || close - i > kMaxLiteral + 1) {
                env.msgbox("A quote is missing in the string.");
                return std::nullopt;
            }
            t.text = std::string(text.substr(i, close - i + 1));
            i = close + 1;
        } else if (is_operator_char(c)) {
            t.pos = static_cast<int>(i);
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            std::size_t len = 1;
            // The two-character operators are **, <>, <=, >= and ==; "=<" lexes as = followed by
            // <.
            if ((c == '*' && next == '*') || (c == '<' && (next == '>' || next == '=')) ||
                ((c == '>' || c == '=') && next == '='))
                len = 2;
            t.text = std::string(text.substr(i, len));
            if (c == '(' || c == ')') {
                t.cls = kParen;
                // Parentheses are counted once, from the first one to the end, which covers the
                // whole text. Only the counts are checked here; a ")" before its "(" is caught by
                // compexp.
                if (!counted) {
                    counted = true;
                    int depth = 0;
                    for (std::size_t k = i; k < text.size(); ++k) depth += text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
                    if (depth != 0) {
                        env.msgbox("The parentheses are mismatched.");
                        return std::nullopt;
                    }
                }
            } else if (c == '*' || c == '/') {
                t.cls = len == 2 ? kPower : kMulDiv;
            } else if (c == '+' || c == '-') {
                // + or - is binary only when the nearest earlier token that is not a parenthesis
                // is an operand: in "A - -3" the first is subtraction and the second a sign, and
                // in "(A) - 1" the minus is binary.
                auto prev = std::find_if(out.rbegin(), out.rend(), [](const Token& p) { return p.cls != kParen; });
                t.cls = prev != out.rend() && prev->cls == kOperand ? kAddSub : kSign;
            } else {
                t.cls = kCompare;
            }
            i += len;
        } else {
            // A word runs to the next blank or operator character, so dots and quotes inside it
            // stay in the word.
            std::size_t end = i;
            while (end < text.size() && text[end] != ' ' && !is_operator_char(text[end])) ++end;
            if (end - i > kMaxToken) {
                env.msgbox("A word in the expression is longer than 79 characters.");
                return std::nullopt;
            }
            t.text = std::string(text.substr(i, end - i));
            t.cls = word_class(t.text, end < text.size() && text[end] == '(');
            i = end;
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::optional<Code> compexp(std::string_view text, const std::vector<Variable>& vars, ExprEnv& env, bool skip_check,
                            int mode) {
    // Only trailing blanks are cut; an empty or blank text gives nothing, with no message.
    text = kit::trim_right(text);
    if (text.empty()) return std::nullopt;
    if (text.size() > kMaxExprText) {
        env.msgbox("The expression is longer than 320 characters.");
        return std::nullopt;
    }
    auto tokens = lexexp(text, env);
    if (!tokens) return std::nullopt;
    Code out, ops;
    for (Token& t : *tokens) {
        if (t.cls == kOperand) {
            out.push_back(std::move(t));
        } else if (t.text == ")") {
            // A ")" outputs the operators back to its "(", which is then dropped; with no "("
            // waiting, the bell rings and nothing is compiled.
            while (!ops.empty() && ops.back().text != "(") {
                out.push_back(std::move(ops.back()));
                ops.pop_back();
            }
            if (ops.empty()) {
                env.bell();
                return std::nullopt;
            }
            ops.pop_back();
        } else {
            // A waiting operator whose class is not below the incoming one's is output first, so
            // higher classes bind tighter and equal classes group from the left: "A - B - C" runs
            // as (A - B) - C.
            while (!ops.empty() && ops.back().text != "(" && ops.back().cls >= t.cls) {
                out.push_back(std::move(ops.back()));
                ops.pop_back();
            }
            ops.push_back(std::move(t));
        }
    }
    while (!ops.empty()) {
        out.push_back(std::move(ops.back()));
        ops.pop_back();
    }
    // Unless skipped, the code is tried at once with no record, so variables give dummies; a type
    // error or malformed code refuses the expression.
    if (!skip_check && evalcond(5, nullptr, out, vars, env, mode) < 0) return std::nullopt;
    return out;
}

int evalcond(std::int64_t caseno, const std::string* rec, const Code& code, const std::vector<Variable>& vars,
             ExprEnv& env, int mode) {
    if (mode < kRunCondition || mode > kCheckValue) {
        env.bell();
        return -2;
    }
    auto stack = run(caseno, rec, code, vars, env);
    if (!stack || stack->empty()) return -2;
    // In kCheckValue mode the probed type of the result must be env.target or the untyped missing;
    // otherwise env.probed becomes 100 as the mark of a type mismatch.
    if (mode == kCheckValue && env.probe == 1 && env.probed != env.target && env.probed != kvMissing) {
        env.probed = 100;
        return -2;
    }
    if (stack->size() != 1) return -2;
    const Value& v = stack->front();
    // The value modes need only exactly one value. The condition modes need a truth value and give
    // 1 for true, 0 for false and 3 for unknown; anything else, a bare XMIS included, gives -2.
    if (mode == kRunValue || mode == kCheckValue) return 1;
    if (v.type != kvLogical) return -2;
    return v.missing ? 3 : v.logic ? 1 : 0;
}

std::optional<Value> evalval(std::int64_t caseno, const std::string* rec, const Code& code,
                             const std::vector<Variable>& vars, ExprEnv& env) {
    auto stack = run(caseno, rec, code, vars, env);
    if (!stack || stack->empty()) return std::nullopt;
    // More than one value left over, as from "A B", means the operands were never joined, so the
    // bell rings and nothing is given.
    if (stack->size() > 1) {
        env.bell();
        return std::nullopt;
    }
    return std::move(stack->front());
}

// NOT and ABS share the power class with ** but take one value; signs and functions take one too,
// and every other operator takes two.
int arity(const Token& op) {
    if (op.cls == kSign || op.cls == kFunction) return 1;
    if (op.cls == kPower && op.text != "**") return 1;  // NOT, ABS
    return 2;
}

std::optional<Value> applyop(const Token& op, const std::vector<Value>& stack, ExprEnv& env) {
    const std::string name = upper(op.text);
    if (arity(op) == 1) {
        const Value& x = stack.back();
        if (op.cls == kFunction) return apply_function(name, x, env);
        if (op.cls == kSign) {
            // A sign accepts only a numeric value; a missing number stays missing, and the
            // decimals are kept.
            if (x.type != kvNumeric) return type_error(env, "Incompatible type for calculation.    (+)");
            if (x.missing) return make_missing(kvNumeric);
            Value r = make_number(name == "-" ? -x.num : x.num);
            r.decimals = x.decimals;
            return r;
        }
        if (name == "NOT") {
            if (!logical_like(x)) return type_error(env, "Incompatible type for calculation.     (not)");
            return x.missing ? make_missing(kvLogical) : make_logic(!x.logic);
        }
        // ABS
        if (!numeric_like(x)) return type_error(env, "Incompatible argument type.     (abs)");
        return x.missing ? make_missing(kvNumeric) : make_number(std::fabs(x.num));
    }
    const Value& l = stack[stack.size() - 2];
    const Value& r = stack.back();
    // In AND, false wins over missing and missing over true; in OR, true wins over missing and
    // missing over false. So false AND missing is false, true OR missing is true, and true AND
    // missing is missing.
    if (op.cls == kLogical) {
        if (!logical_like(l) || !logical_like(r))
            return type_error(env, "Incompatible type for calculation.    (bool)");
        const int a = tri(l), b = tri(r);
        if (name == "AND") return from_tri(a == 0 || b == 0 ? 0 : a < 0 || b < 0 ? -1 : 1);
        if (name == "OR") return from_tri(a == 1 || b == 1 ? 1 : a < 0 || b < 0 ? -1 : 0);
        // XOR: a true side against a missing one counts as true.
        if (a == 1 && b == 1) return from_tri(0);
        return from_tri(a == 1 || b == 1 ? 1 : a < 0 || b < 0 ? -1 : 0);
    }
    if (op.cls == kCompare) {
        // The types must match unless one side is the untyped missing value. A missing side makes
        // the result unknown, except that EQ of two missing values is true and NE is false.
        if (l.type != r.type && l.type != kvMissing && r.type != kvMissing)
            return type_error(env, "Incompatible type for calculation.    (2)");
        // Each comparison has a word form and a symbol form: EQ = ==, NE <>, LT <, LE <=, GT >,
        // and any other compare token is taken as GE.
        const bool eq = name == "EQ" || name == "=" || name == "==";
        const bool ne = name == "NE" || name == "<>";
        if (l.missing || r.missing) {
            if (l.missing && r.missing && (eq || ne)) return make_logic(eq);
            return make_missing(kvLogical);
        }
        if (eq) return make_logic(equal(l, r));
        if (ne) return make_logic(!equal(l, r));
        const int o = order(l, r);
        if (name == "LT" || name == "<") return make_logic(o < 0);
        if (name == "LE" || name == "<=") return make_logic(o <= 0);
        if (name == "GT" || name == ">") return make_logic(o > 0);
        return make_logic(o >= 0);
    }
    if (!numeric_like(l) || !numeric_like(r))
        return type_error(env, name == "**" ? "Incompatible type for calculation.     (**)"
                                            : "Incompatible type for calculation.     (num)");
    if (l.missing || r.missing) return make_missing(kvNumeric);
    if (name == "+") return make_number(l.num + r.num);
    if (name == "-") return make_number(l.num - r.num);
    if (name == "*") return make_number(l.num * r.num);
    if (name == "**") return make_number(std::pow(l.num, r.num));
    // Division or MOD by zero gives missing, not infinity; MOD follows fmod and takes the sign of
    // the left side, so -7 MOD 3 is -1.
    if (r.num == 0) return make_missing(kvNumeric);
    return make_number(name == "/" ? l.num / r.num : std::fmod(l.num, r.num));
}

Value loadval(const Variable& v, const std::string& rec) {
    const int type = v.type == kText ? kvText : v.type == kDate ? kvDate : v.type == kCategory ? kvCategory : kvNumeric;
    // A slot is a flag byte, which must be kSlotPresent for a value, followed by the body. A slot
    // outside the record or with another flag gives a missing value of the variable's type that
    // still keeps its date style.
    const auto size = static_cast<std::size_t>(slot_size(v));
    if (v.slot < 0 || static_cast<std::size_t>(v.slot) + size > rec.size() ||
        static_cast<std::uint8_t>(rec[static_cast<std::size_t>(v.slot)]) != kSlotPresent) {
        Value m = make_missing(type);
        m.style = v.style;
        return m;
    }
    // Text and category keep the whole body, trailing blanks included; a date keeps the body's
    // first eight characters, MMDDYYYY.
    const std::string body = rec.substr(static_cast<std::size_t>(v.slot) + 1, size - 1);
    switch (type) {
        case kvNumeric: {
            Value n = make_number(slot_real(rec, v.slot));
            n.decimals = v.decimals;
            return n;
        }
        case kvDate: {
            Value d = make_text(kvDate, body.substr(0, 8));
            d.style = v.style;
            return d;
        }
        default:
            return make_text(type, body);
    }
}

const Variable* findvar(std::string_view name, const std::vector<Variable>& vars) {
    // Both names are trimmed and compared without case, so " var1" matches "VAR1"; the first match
    // wins.
    const auto want = kit::trim(name);
    for (const auto& v : vars)
        if (same_nocase(kit::trim(v.name), want)) return &v;
    return nullptr;
}

std::int64_t findcase(CaseStore& store, std::int64_t start, int direction, const Code* cond,
                      const std::vector<Variable>& vars, ExprEnv& env) {
    // A start outside 1..count gives 0; with no condition the start itself is the answer, and its
    // record is not read.
    if (start < 1 || start > store.count()) return 0;
    if (!cond || cond->empty()) return start;
    std::string rec;
    const int step = direction == -1 ? -1 : 1;
    for (std::int64_t n = start; n >= 1 && n <= store.count(); n += step) {
        // Cases whose record does not read are passed over, and an unknown result (3) does not
        // count as a match.
        if (store.isread(n, rec) != 1) continue;
        if (evalcond(n, &rec, *cond, vars, env, kRunCondition) == 1) return n;
    }
    return 0;
}

int findpage(const Code* cond, CaseStore& store, const std::vector<Variable>& vars, std::array<std::int64_t, 21>& page,
             std::int64_t first, ExprEnv& env) {
    // Finds up to 21 matching cases forward from first, each search starting after the last one
    // found; unused entries stay 0, and the result is 1 when at least one was found.
    page.fill(0);
    std::size_t found = 0;
    for (std::int64_t from = first; found < page.size();) {
        const std::int64_t n = findcase(store, from, 1, cond, vars, env);
        if (n == 0) break;
        page[found++] = n;
        from = n + 1;
    }
    return found > 0 ? 1 : 0;
}

std::optional<std::string> nextpiece(std::string_view text, std::size_t& pos, std::string_view delims) {
    // Nothing when pos is past the end or only blanks remain. The piece runs to the next
    // delimiter, which is skipped: in "a;b" with ";", pos 0 gives "a" and pos 2, then "b" and pos
    // 3, then nothing.
    if (text.empty() || pos >= text.size() || kit::trim(text.substr(pos)).empty()) return std::nullopt;
    const auto end = text.find_first_of(delims, pos);
    std::string piece(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    pos = end == std::string_view::npos ? text.size() : end + 1;
    return piece;
}

}  // namespace zolm::ki
