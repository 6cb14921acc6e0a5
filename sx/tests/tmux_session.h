// Test support: a detached tmux server of its own (its socket in a folder
// made for it alone, so that no other run of the same test on the machine
// shares it) whose pane a test drives with send-keys and reads with
// capture-pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit/processes/process.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {

class Tmux {
public:
    explicit Tmux(const std::string& name) : folder_(name, "/tmp"), socket_(folder_ / "socket") {}
    ~Tmux() { tmux({"kill-server"}); }
    bool tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {"tmux", "-S", socket_});
        return kit::run_program(args).succeeded();
    }
    std::string capture(const std::string& file) {
        if (!tmux({"capture-pane", "-t", "demo"}) || !tmux({"save-buffer", file})) return "";
        return read_text_file(file);
    }
    // Polls the pane until text shows (at most 600 tries, 50 ms apart: a
    // loaded machine can take seconds to start a host and draw its screen).
    bool wait_for(const std::string& text, const std::string& file, std::string* seen = nullptr) {
        for (int i = 0; i < 600; ++i) {
            const std::string pane = capture(file);
            if (seen != nullptr) *seen = pane;
            if (pane.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    testkit::TempDir folder_;
    std::string socket_;
};

}  // namespace sx_test
