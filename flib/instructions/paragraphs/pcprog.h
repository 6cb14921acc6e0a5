// PCPROG: the reset word of the current problem, set when a RESET was
// requested and confirmed. One instance, reached through pcprog();
// reset_library() starts it afresh.
#pragma once

#include <cstdint>

namespace zolm {

struct PCPROG {
    std::int32_t reset_word = 0;  // 1: a RESET was requested and confirmed
};

PCPROG& pcprog();

}  // namespace zolm
