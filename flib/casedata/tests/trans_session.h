// A transformation test session: statements compiled by the TRANSFORM
// compiler for the case variables A, B, C and X (numbers 1 to 4), then run
// on cases with the run-time; the listing is captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flib/casedata/transform/random.h"
#include "flib/casedata/transform/trans.h"
#include "flib/instructions/tests/tr_support.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"

namespace zolm::test {

inline constexpr float kM = 0x1p108f;

class TransSession : public TransformSession {
public:
    TransSession() { pcmiss().word[0] = kM; }

    // Compiles the statements; false (with the listing reported) on an error.
    bool load(const std::string& statements, std::vector<std::string> vars = {"A", "B", "C", "X"}) {
        const Compiled c = compile(statements, std::move(vars));
        EXPECT_EQ(c.error, 0) << statements << "\n" << listing;
        added = c.added;
        listing.clear();
        return c.error == 0;
    }

    // Runs block 1 on the case; returns the weight.
    float run(std::vector<float>& x, float w = 1.0f, std::int32_t kase = 1) {
        TRANS(x, kase, 0, w, 1);
        return w;
    }

    std::int32_t added = 0;
};

}  // namespace zolm::test
