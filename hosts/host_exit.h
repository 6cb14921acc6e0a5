// The way out of a host that ends at once with an exit code of its own:
// the editor's switch to another program (10 + its group) and its Quit
// (0). host_main catches it, stops the tee and closes the run's files;
// nothing else is written.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace zolm::hosts {

class HostExit : public std::runtime_error {
public:
    // last: a line repeated on the terminal once the screen is given back
    // ("" for none).
    explicit HostExit(int code, std::string last = "")
        : std::runtime_error("host ends with code " + std::to_string(code)), code_(code), last_(std::move(last)) {}
    int code() const { return code_; }
    const std::string& last_line() const { return last_; }

private:
    int code_;
    std::string last_;
};

}  // namespace zolm::hosts
