// Fuzz support for the screen library: a screen whose every key wait is
// answered with Esc (the key after a message).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/screen/screen.h"
#include "sx/core/sxscreen.h"

namespace sx_fuzz {

class EscBackend : public zolm::kit::ScreenBackend {
public:
    void show(zolm::kit::CellBuffer& cells) override { cells.clear_changes(); }
    zolm::kit::Key wait_key(zolm::kit::CellBuffer&) override { return zolm::kit::key_from_char(27); }
    std::optional<zolm::kit::Key> poll_key() override { return std::nullopt; }
    void discard_keys() override {}
};

// A fresh library on a screen of EscBackend, with the scratch files
// (SCRPATH, type ".TMP") in a directory of the process's own named after
// prefix; that directory, or "" when it cannot be made.
inline std::string fresh_library(const std::string& prefix) {
    using namespace zolm;
    static kit::Screen screen(std::make_unique<EscBackend>());
    const std::string dir = prefix + std::to_string(::getpid()) + "/";
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    reset_library();
    sx_bind_screen(&screen);
    put_text(pcstuff().SCRPATH, dir);
    put_text(pcstuff().SCRTYPE, ".TMP");
    return dir;
}

}  // namespace sx_fuzz
