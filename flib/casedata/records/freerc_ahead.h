// The values of a free-format data file scanned ahead of the free reader:
// while FREERC takes one case, the lines after it are read on threads of
// their own (platform/units/read_ahead.h), turned into the PC set, and a
// plain line (as many plain numbers as the case has variables, blanks
// between them and nothing else) converted there by the scan's own
// arithmetic. FREERC takes such a line's values in one step where a case
// starts on a new record and every value is a number; every other line,
// and every other case, it scans itself as before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/kit/base/cache_line.h"
#include "platform/units/read_ahead.h"

namespace zolm::readers {

// The reading threads read it for every line: it has its cache lines to
// itself.
class alignas(kit::kCacheLine) FreeLinesAhead final : public units::LineWork {
public:
    // Lines of nv values (at most kMostValues, else none is taken), read
    // with the missing-value character of class mchar.
    FreeLinesAhead(std::int32_t nv, std::int32_t mchar);
    std::size_t extra_size() const override { return extra_; }
    std::size_t prepare(char* line, std::size_t size, std::byte* extra) const override;

    std::int32_t values() const { return nv_; }
    std::int32_t mchar() const { return mchar_; }
    // Copies the nv values of a plain line into x; false for any other
    // line.
    bool take(const std::byte* extra, float* x) const {
        if (extra_ == 0 || extra[nv_ * 4] == std::byte{0}) return false;
        std::memcpy(x, extra, static_cast<std::size_t>(nv_) * 4);
        return true;
    }

    // Whether every variable of the case is read as a number: the reader
    // decides it at its first line from here (the problem's codes hold for
    // all its data) and keeps it here; -1 until then.
    mutable std::int8_t numbers_only = -1;

    static constexpr std::int32_t kMostValues = 1024;

private:
    // What each character may be in a plain line (the bits below).
    enum : std::uint8_t { kDigit = 1, kBlank = 2, kPointChar = 4, kStarts = 8 };

    std::int32_t nv_;
    std::int32_t mchar_;
    std::size_t extra_;
    std::array<std::uint8_t, 256> role_{};
};

// Starts reading unit ahead with its plain lines scanned there, when it
// pays (at least least bytes left, a second core the process may use), on
// threads threads (0: as many as pay): the work, kept by the caller for
// FREERC, or nullptr. A fuzz target lowers least to drive small inputs
// through the reading ahead.
std::shared_ptr<const FreeLinesAhead> start_free_ahead(std::int32_t unit, std::int32_t nv, std::int32_t mchar,
                                                       std::int64_t least, int threads = 0);

}  // namespace zolm::readers
