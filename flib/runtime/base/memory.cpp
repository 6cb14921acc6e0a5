/*
 * Holds each workspace record as a function-local static, created on first use. The reset object
 * sets all four back to value-initialised records.
 */
#include "flib/runtime/base/memory.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

MEMORY& memory() {
    static MEMORY m;
    return m;
}

MEMDIR& memdir() {
    static MEMDIR d;
    return d;
}

MEMPGM& mempgm() {
    static MEMPGM p;
    return p;
}

PCZAP& pczap() {
    static PCZAP z;
    return z;
}

const LibraryReset memory_joins{[] {
    memory() = MEMORY{};
    memdir() = MEMDIR{};
    mempgm() = MEMPGM{};
    pczap() = PCZAP{};
}};

}  // namespace zolm
