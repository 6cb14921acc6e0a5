// Fuzz support for the screen library: a screen whose every key wait is
// answered with Esc (the key after a message).
#pragma once

#include <optional>

#include "platform/kit/screen.h"

namespace sx_fuzz {

class EscBackend : public zolm::kit::ScreenBackend {
public:
    void show(zolm::kit::CellBuffer& cells) override { cells.clear_changes(); }
    zolm::kit::Key wait_key(zolm::kit::CellBuffer&) override { return zolm::kit::key_from_char(27); }
    std::optional<zolm::kit::Key> poll_key() override { return std::nullopt; }
    void discard_keys() override {}
};

}  // namespace sx_fuzz
