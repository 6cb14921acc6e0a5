#include <cstdlib>
#include <cstring>

#include "platform/kit/files/workfile.h"
#include "platform/kit/screen/headless.h"
#include "platform/kit/screen/screen.h"
#include "platform/kit/screen/term.h"

namespace zolm::kit {
namespace {

// The program's one screen, like the one display a PC has. Made on first
// use; destroyed at exit, which restores the terminal or writes the dump.
std::unique_ptr<Screen>& the_screen() {
    static std::unique_ptr<Screen> s;
    return s;
}

}  // namespace

Screen& screen() {
    auto& s = the_screen();
    if (!s) {
        // An interactive program starts: what a killed run left goes.
        sweep_at_start();
        const char* kind = std::getenv("ZOLM_SCREEN");
        if (kind != nullptr && std::strcmp(kind, "headless") == 0) {
            s = std::make_unique<Screen>(headless_from_env());
        } else {
            s = std::make_unique<Screen>(terminal_or_exit());
        }
    }
    return *s;
}

bool screen_is_open() { return the_screen() != nullptr; }

void close_screen() { the_screen().reset(); }

}  // namespace zolm::kit
