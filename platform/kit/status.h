// Outcome of a kit service: success, or failure with a message fit to show.
#pragma once

#include <string>
#include <utility>

namespace zolm::kit {

struct Status {
    bool ok = true;
    std::string message;  // empty on success

    static Status success() { return {}; }
    static Status failure(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

// "what: NAME: system reason" for a failed system call with errno err.
std::string system_message(const std::string& what, const std::string& name, int err);

}  // namespace zolm::kit
