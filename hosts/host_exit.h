// The way out of a host that ends at once with an exit code of its own:
// the editor's switch to another program (10 + its group) and its Quit
// (0). host_main catches it, stops the tee and closes the run's files;
// nothing else is written.
#pragma once

#include <stdexcept>
#include <string>

namespace zolm::hosts {

class HostExit : public std::runtime_error {
public:
    explicit HostExit(int code) : std::runtime_error("host ends with code " + std::to_string(code)), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace zolm::hosts
