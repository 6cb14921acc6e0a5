// Helpers for the TRANSFORM compiler tests: one problem loaded from text and
// compiled with the case variables A, B, C and X (numbers 1 to 4).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flib/instructions/reader/records.h"
#include "flib/instructions/transform/trcomp.h"
#include "flib/instructions/transform/trerr.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "instr_support.h"

namespace zolm::test {

struct Compiled {
    std::int32_t error = -1, stmt = 0, errpos = 0, added = 0;
    std::vector<std::int32_t> code;
    std::vector<Name8> names;
};

class TransformSession : public Session {
public:
    TransformSession() { pcmiss().word[0] = 3.2452e32f; }

    // Loads "/TRANSFORM <statements> /END" and compiles it.
    Compiled compile(const std::string& statements, std::vector<std::string> vars = {"A", "B", "C", "X"}) {
        feed("/TRANSFORM " + statements + "\n/END\n");
        load();
        return run(vars);
    }

    // Compiles the loaded problem's paragraph.
    Compiled run(const std::vector<std::string>& vars = {"A", "B", "C", "X"}) {
        Compiled c;
        for (const auto& v : vars) c.names.push_back(name8(v));
        RDTRAN(static_cast<std::int32_t>(vars.size()), c.error, c.stmt, c.errpos, 1, c.names, c.added);
        c.code = tranbk().entry[0].code;
        return c;
    }
};

}  // namespace zolm::test
