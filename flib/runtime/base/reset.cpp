#include "flib/runtime/base/reset.h"

#include <vector>

namespace zolm {

namespace {

// Built on first use, so records in any file may join it while the
// program's static objects are being made.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> r;
    return r;
}

}  // namespace

LibraryReset::LibraryReset(void (*reset)()) { resets().push_back(reset); }

void reset_library() {
    for (void (*reset)() : resets()) reset();
}

}  // namespace zolm
