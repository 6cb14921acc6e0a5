// Outcome of a kit service: success, or failure with a message fit to show.
// Both outcome types are [[nodiscard]]: a caller either handles a failure or
// discards it with a cast to void and a word on why it may.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zolm::kit {

struct [[nodiscard]] Status {
    bool ok = true;
    std::string message;  // empty on success

    static Status success() { return {}; }
    static Status failure(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

// A value, or the reason in words why there is none. Built from the value
// on success, from a failed Status otherwise; a Status that says success
// but brings no value is kept as a failure, so that a missing value never
// passes for success.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failed) : status_(std::move(failed)) {
        if (status_.ok) status_ = Status::failure("no value was given");
    }
    static Result failure(std::string text) { return Result(Status::failure(std::move(text))); }

    bool ok() const { return status_.ok; }
    explicit operator bool() const { return status_.ok; }
    const Status& status() const { return status_; }
    const std::string& message() const { return status_.message; }

    // The value; only on success.
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    Status status_;
    std::optional<T> value_;
};

// "what: NAME: system reason" for a failed system call with errno err.
std::string system_message(const std::string& what, const std::string& name, int err);

// Where a reader of an outside file stopped: a byte offset (from 0) in a
// binary file, a line (from 1) in a text file.
enum class ReadUnit { byte, line };

// How a reader of an outside file ended: ok, or an error kind (the reader's
// own error number, 0 when it has none) with a message that names the file
// and the place where the reading stopped.
struct [[nodiscard]] ReadStatus : Status {
    int kind = 0;
};

// "FILE: at byte N: what" or "FILE: line N: what".
std::string read_message(const std::string& file, ReadUnit unit, std::uint64_t where, const std::string& what);
ReadStatus read_failure(int kind, const std::string& file, ReadUnit unit, std::uint64_t where, const std::string& what);

}  // namespace zolm::kit
