// A byte source of which only the first `readable` bytes can be read: the
// read that reaches past them returns what it could and the source reports
// a failure, as a damaged disk does (not as the end of the file). Shared by
// the plot-file reader's tests, the plot-output tests and the fuzz target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kit/files/bytesource.h"

namespace zolm::gkit::testing {

class FailingSource : public kit::ByteSource {
public:
    FailingSource(std::string bytes, std::size_t readable)
        : bytes_(std::move(bytes)), readable_(std::min(readable, bytes_.size())) {}
    std::size_t read(void* buf, std::size_t n) override {
        const std::size_t k = std::min(n, readable_ - std::min(pos_, readable_));
        if (k > 0) std::memcpy(buf, bytes_.data() + pos_, k);
        pos_ += k;
        if (k < n) failed_ = true;
        return k;
    }
    std::size_t write(const void*, std::size_t) override { return 0; }
    bool seek(std::int64_t pos) override {
        if (pos < 0 || static_cast<std::size_t>(pos) > bytes_.size()) return false;
        pos_ = static_cast<std::size_t>(pos);
        return true;
    }
    std::int64_t tell() const override { return static_cast<std::int64_t>(pos_); }
    std::int64_t size() override { return static_cast<std::int64_t>(bytes_.size()); }
    bool failed() const override { return failed_; }

private:
    std::string bytes_;
    std::size_t readable_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace zolm::gkit::testing
