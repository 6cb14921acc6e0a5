/*
 * Turns a typed selection condition into the one in force. The text is cut or padded to the
 * record's fixed width and compared with the stored text, then compiled and tried on the store.
 * Only then are the compiled Code, the stored text and the changed mark replaced together. A blank
 * text clears the selection instead, while a failed compile or an empty result leaves the
 * selection in force untouched. selfilter then wraps the compiled condition as a per-case
 * predicate for the port file.
 */
#include "dataentry/logic/kiselect.h"

namespace zolm::ki {

std::string seltext(std::string_view typed) {
    // Cutting first and then padding makes every text exactly kSelectionWidth characters long, so
    // texts that differ only in trailing blanks compare equal.
    std::string text(typed.substr(0, kSelectionWidth));
    text.resize(kSelectionWidth, ' ');
    return text;
}

bool selblank(const DataFile& f) { return f.selection.find_first_not_of(' ') == std::string::npos; }

void selclear(DataFile& f, std::optional<Code>& compiled) {
    compiled.reset();
    f.selection = std::string(kSelectionWidth, ' ');
    f.changed = 1;
}

int selcond_table(DataFile& f, std::optional<Code>& compiled, CaseStore* store, std::string_view typed,
                  std::array<std::int64_t, 21>& rows, std::int64_t row0, ExprEnv& env) {
    const std::string text = seltext(typed);
    // The stored text is brought to the same width too, so retyping the condition already in force
    // returns 0 without compiling it again.
    if (text == seltext(f.selection)) return 0;
    if (text.find_first_not_of(' ') == std::string::npos) {
        selclear(f, compiled);
        rows.fill(0);
        if (store) findpage(nullptr, *store, f.vars, rows, row0 > 0 ? row0 : 1, env);
        return 1;
    }
    // The message count taken before compiling shows whether compexp added a message of its own;
    // the generic one is added only when it did not.
    const std::size_t shown = env.messages.size();
    auto code = compexp(text, f.vars, env, false, kCheckCondition);
    if (!code) {
        if (env.messages.size() == shown) env.msgbox("Illegal selection condition");
        return -1;
    }
    // The first page goes into a scratch array, so rows keeps its old contents when no case meets
    // the condition.
    std::array<std::int64_t, 21> page{};
    if (!store || findpage(&*code, *store, f.vars, page, 1, env) == 0) {
        env.msgbox("No data found for this selection.");
        return -1;
    }
    compiled = std::move(code);
    f.selection = text;
    f.changed = 1;
    rows = page;
    return 1;
}

int selcond_form(DataFile& f, std::optional<Code>& compiled, CaseStore* store, std::string_view typed,
                 std::int64_t& caseno, ExprEnv& env) {
    const std::string text = seltext(typed);
    if (text == seltext(f.selection)) return 0;
    if (text.find_first_not_of(' ') == std::string::npos) {
        selclear(f, compiled);
        return 1;
    }
    auto code = compexp(text, f.vars, env, false, kCheckCondition);
    if (!code) {
        env.msgbox("Incorrect syntax in this selection.");
        return -1;
    }
    std::int64_t found = 0;
    if (store) {
        found = findcase(*store, caseno, 1, &*code, f.vars, env);
        // A miss from the current case onward wraps round to a search from case 1.
        if (found == 0) found = findcase(*store, 1, 1, &*code, f.vars, env);
    }
    if (found == 0) {
        env.msgbox("No data found for this selection.");
        return 0;
    }
    compiled = std::move(code);
    f.selection = text;
    f.changed = 1;
    caseno = found;
    return 1;
}

CaseFilter selfilter(const Code* selection, const std::vector<Variable>& vars, ExprEnv& env) {
    if (!selection) return {};
    return [selection, &vars, &env](std::int64_t n, const std::string& rec) {
        return evalcond(n, &rec, *selection, vars, env, kRunCondition) == 1;
    };
}

}  // namespace zolm::ki
