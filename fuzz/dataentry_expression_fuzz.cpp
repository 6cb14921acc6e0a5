// The data-entry expression reader on arbitrary text: splitting, compiling
// with its check, evaluating on a case, and checking and running the text
// as a SET list must end in a result or a message, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dataentry/logic/kicheck.h"
#include "dataentry/logic/kiexpr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::ki;
    static const std::vector<Variable> vars = [] {
        DataFile f;
        f.vars.push_back(mkvar("n", 0));
        f.vars.push_back(mkvar("t", 0));
        f.vars.back().type = kText;
        f.vars.back().length = 4;
        f.vars.push_back(mkvar("d", 0));
        f.vars.back().type = kDate;
        f.vars.back().style = 3;
        f.vars.push_back(mkvar("c", 0));
        f.vars.back().type = kCategory;
        f.vars.back().items = {"one : 1", "two"};
        setslots(f);
        return f.vars;
    }();
    static const std::string rec = [] {
        std::string r(1 + 8 + 5 + 9, ' ');
        r[0] = static_cast<char>(kSlotPresent);
        r.replace(1, 8, real_bytes(-2.5));
        r += static_cast<char>(kSlotPresent) + std::string("two") + std::string(22, ' ');
        r[9] = static_cast<char>(kSlotPresent);
        r[14] = static_cast<char>(kSlotPresent);
        r.replace(15, 8, "02291992");
        return r;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ExprEnv env;
    (void)lexexp(text, env);
    for (int mode : {kCheckCondition, kCheckValue}) {
        ExprEnv check;
        auto code = compexp(text, vars, check, false, mode);
        if (!code) continue;
        ExprEnv run;
        const int r = evalcond(3, &rec, *code, vars, run, mode == kCheckCondition ? kRunCondition : kRunValue);
        if (r != 0 && r != 1 && r != 3 && r != -2) __builtin_trap();
        (void)evalval(3, &rec, *code, vars, run);
    }
    // The same text as a SET list, checked and run on a copy of the case.
    ExprEnv set;
    (void)checkset(text, vars, set);
    std::string copy = rec;
    (void)runset(3, text, copy, vars, set);
    if (copy.size() != rec.size()) __builtin_trap();
    return 0;
}
