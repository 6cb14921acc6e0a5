#include "testkit/processes.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace testkit {

namespace {

template <class Holds>
bool wait_until(Holds holds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The signals pending in process pid, for its threads and as a whole.
std::uint64_t pending(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::uint64_t mask = 0;
    while (std::getline(in, line)) {
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            mask |= std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
    }
    return mask;
}

}  // namespace

bool signal_taken(pid_t pid, int sig) {
    const std::uint64_t bit = std::uint64_t{1} << (sig - 1);
    return wait_until([&] { return (pending(pid) & bit) == 0; });
}

bool runs_program(pid_t pid, std::string_view name) {
    return wait_until([&] {
        std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
        std::string comm;
        std::getline(in, comm);
        return comm == name;
    });
}

}  // namespace testkit
