// Test support: a detached tmux session on its own server socket, to run
// a program in a real terminal and drive it with send-keys.
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit/process.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {

class Tmux {
public:
    explicit Tmux(const std::string& name = "sx") : socket_("zolm-" + name + "-" + std::to_string(::getpid())) {}
    ~Tmux() { tmux({"kill-server"}); }
    bool tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {"tmux", "-L", socket_});
        return kit::run_program(args).succeeded();
    }
    std::string capture(const std::string& file) {
        if (!tmux({"capture-pane", "-t", "demo"}) || !tmux({"save-buffer", file})) return "";
        return read_text_file(file);
    }
    // Waits up to five seconds for text to appear in the pane.
    bool wait_for(const std::string& text, const std::string& file, std::string* seen = nullptr) {
        for (int i = 0; i < 100; ++i) {
            const std::string pane = capture(file);
            if (seen != nullptr) *seen = pane;
            if (pane.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string socket_;
};

}  // namespace sx_test
