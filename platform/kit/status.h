// Outcome of a kit service: success, or failure with a message fit to show.
#pragma once

#include <cstdint>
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

// Where a reader of an outside file stopped: a byte offset (from 0) in a
// binary file, a line (from 1) in a text file.
enum class ReadUnit { byte, line };

// How a reader of an outside file ended: ok, or an error kind (the reader's
// own error number, 0 when it has none) with a message that names the file
// and the place where the reading stopped.
struct ReadStatus : Status {
    int kind = 0;
};

// "FILE: at byte N: what" or "FILE: line N: what".
std::string read_message(const std::string& file, ReadUnit unit, std::uint64_t where, const std::string& what);
ReadStatus read_failure(int kind, const std::string& file, ReadUnit unit, std::uint64_t where, const std::string& what);

}  // namespace zolm::kit
