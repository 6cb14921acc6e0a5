/*
 * Checks and runs SET statements and the IF checks of a data file against one case record. A SET
 * text is split at ';' into "variable = expression" pieces. checkset only compiles each right side
 * as a probe, with the target type set. runset compiles each right side and passes it to
 * assignval, which evaluates it and writes the result into the variable's slot. runchecks compiles
 * each check's condition, evaluates it for the case and runs the SET text and message that match
 * the result.
 */
#include "dataentry/logic/kicheck.h"

#include <algorithm>

#include "dataentry/logic/kivalue.h"
#include "platform/kit/base/trim.h"

namespace zolm::ki {

namespace {

// The byte at the slot's start is its status; the value bytes follow it.
void set_status(std::string& rec, const Variable& v, std::uint8_t status) {
    rec[static_cast<std::size_t>(v.slot)] = static_cast<char>(status);
}

void put(std::string& rec, const Variable& v, const std::string& body) {
    set_status(rec, v, kSlotPresent);
    rec.replace(static_cast<std::size_t>(v.slot) + 1, body.size(), body);
}

}  // namespace

int checkset(std::string_view text, const std::vector<Variable>& vars, ExprEnv& env) {
    // Each message has a second wording used when env.transform is 1.
    const bool t = env.transform == 1;
    std::size_t pos = 0;
    auto piece = nextpiece(text, pos, ";");
    if (!piece) {
        env.msgbox(t ? "The expression is not entered." : "The SET statement is blank.");
        return -1;
    }
    for (; piece; piece = nextpiece(text, pos, ";")) {
        const auto eq = piece->find('=');
        if (eq == std::string::npos) {
            env.msgbox(t ? "The equal sign is missing in the expression."
                         : "You must have an equal sign in SET statement.");
            return -1;
        }
        const auto left = kit::trim_right(std::string_view(*piece).substr(0, eq));
        if (left.find_first_not_of(' ') == std::string_view::npos) {
            env.msgbox(t ? "Left side of the expression is blank." : "Left side of the SET statement is blank.");
            return -1;
        }
        const Variable* v = findvar(left, vars);
        if (!v) {
            env.msgbox(t ? "Left side of the expression must be a variable    name."
                         : "Left side of the SET statement must be a variable name.");
            return -1;
        }
        env.target = v->type;
        // The probe flag is set only around compiling; a right side that does not compile ends the
        // check with 0, while the errors found here give -1.
        env.probe = 1;
        const auto code = compexp(std::string_view(*piece).substr(eq + 1), vars, env, false, kCheckValue);
        env.probe = 0;
        if (!code) return 0;
    }
    return 1;
}

int runset(std::int64_t caseno, std::string_view text, std::string& rec, const std::vector<Variable>& vars,
           ExprEnv& env) {
    // Gives -2 for a blank text or a blank left side and 0 for a missing '=' or an unknown
    // variable, with the bell only; pieces before the failing one have already been written into
    // rec.
    text = kit::trim_right(text);
    if (text.empty()) {
        env.bell();
        return -2;
    }
    std::size_t pos = 0;
    while (auto piece = nextpiece(text, pos, ";")) {
        const auto eq = piece->find('=');
        if (eq == std::string::npos) {
            env.bell();
            return 0;
        }
        const auto left = kit::trim_right(std::string_view(*piece).substr(0, eq));
        if (left.find_first_not_of(' ') == std::string_view::npos) {
            env.bell();
            return -2;
        }
        const Variable* v = findvar(left, vars);
        if (!v) {
            env.bell();
            return 0;
        }
        // A right side that fails to compile does not stop the pieces after it from being
        // assigned.
        const auto code = compexp(std::string_view(*piece).substr(eq + 1), vars, env, true, kRunValue);
        // A right side that gives no value has sounded the bell in assignval.
        if (!code) env.bell();
        else assignval(caseno, rec, *v, *code, vars, env);
    }
    return 1;
}

int assignval(std::int64_t caseno, std::string& rec, const Variable& v, const Code& rhs,
              const std::vector<Variable>& vars, ExprEnv& env) {
    const auto x = evalval(caseno, &rec, rhs, vars, env);
    if (!x) {
        env.bell();
        return 0;
    }
    // A slot that does not fit inside the record is left as it is, and the call still gives 1.
    if (v.slot < 0 || static_cast<std::size_t>(v.slot + slot_size(v)) > rec.size()) return 1;
    // A missing result empties the slot; a result of another type than the variable's leaves the
    // record unchanged and gives 1.
    if (x->type == kvMissing) {
        set_status(rec, v, kSlotEmpty);
        return 1;
    }
    const int want = v.type == kText ? kvText : v.type == kDate ? kvDate : v.type == kCategory ? kvCategory : kvNumeric;
    if (x->type != want) return 1;
    // A value of the right type flagged as missing empties the slot as well.
    if (x->missing) {
        set_status(rec, v, kSlotEmpty);
        return 1;
    }
    switch (want) {
        case kvNumeric:
            // A number outside the variable's range is not stored, as it
            // could not be keyed: what a case holds can always be keyed,
            // exported and read back.
            if (!(x->num >= v.minimum && x->num <= v.maximum)) {
                ++env.refused;
                env.bell();
                return 0;
            }
            put(rec, v, real_bytes(x->num));
            break;
        case kvDate: {
            // A date takes the first 8 characters, padded with '0', so "123456" is stored as
            // "12345600".
            std::string d = x->text.substr(0, 8);
            d.resize(8, '0');
            put(rec, v, d);
            break;
        }
        case kvText: {
            // Text is cut or padded with blanks to the variable's length: with length 4, "ab" is
            // stored as "ab  ".
            std::string body = x->text.substr(0, static_cast<std::size_t>(std::max(v.length, 0)));
            body.resize(static_cast<std::size_t>(std::max(v.length, 0)), ' ');
            put(rec, v, body);
            break;
        }
        default: {
            // Emptied first, so a text that matches no item leaves the slot empty; a match stores
            // that item's text padded to the item width.
            set_status(rec, v, kSlotEmpty);
            const int i = catfind(x->text, v);
            if (i >= 0) {
                std::string item = v.items[static_cast<std::size_t>(i)];
                item.resize(kItemWidth, ' ');
                put(rec, v, item);
            }
        }
    }
    return 1;
}

int runchecks(std::int64_t caseno, std::string& rec, const DataFile& f, ExprEnv& env) {
    // 0 only when the file has no checks; otherwise 1 after all checks have run, whatever each one
    // did.
    if (f.checks.empty()) return 0;
    for (const auto& c : f.checks) {
        // The condition is compiled afresh on each run, so an edited IF text
        // always takes effect.
        const auto cond = compexp(c.cond, f.vars, env, true, kRunCondition);
        if (!cond) continue;
        const int r = evalcond(caseno, &rec, *cond, f.vars, env, kRunCondition);
        // Result 1 takes the SET text and message, 3 the ones for an unknown result, and any other
        // result skips the check.
        const std::string* set = r == 1 ? &c.set : r == 3 ? &c.unknown_set : nullptr;
        const std::string* message = r == 1 ? &c.message : r == 3 ? &c.unknown_message : nullptr;
        if (!set) continue;
        // The SET runs on rec itself, so each later check sees the values set by the ones before
        // it.
        if (!kit::trim_right(*set).empty()) runset(caseno, *set, rec, f.vars, env);
        if (!kit::trim_right(*message).empty()) env.msgbox(std::string(kit::trim_right(*message)));
    }
    return 1;
}

}  // namespace zolm::ki
