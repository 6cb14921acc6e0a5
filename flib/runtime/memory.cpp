/*
 * Each shared area is a function-local static, built on first call and shared by every caller.
 */
#include "flib/runtime/memory.h"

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

}  // namespace zolm
