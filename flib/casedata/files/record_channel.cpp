#include "flib/casedata/files/record_channel.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/units/framing.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace zolm::cases {

namespace {

constexpr std::size_t kChunk = 4096;

}  // namespace

int ByteChannel::fail() const { return src_.failed() ? units::IOS_SYSTEM : units::IOS_DAMAGED; }

int ByteChannel::cut_short() {
    cut_ = !src_.failed();
    return fail();
}

int ByteChannel::read_record(std::vector<std::uint8_t>& data) {
    data.clear();
    cut_ = false;
    std::array<std::uint8_t, 4> lead{};
    if (src_.read(lead.data(), 1) != 1) return src_.failed() ? units::IOS_SYSTEM : units::IOS_END;
    const std::size_t n = (lead[0] & 3u) + 1;
    if (n > 1 && src_.read(lead.data() + 1, n - 1) != n - 1) return cut_short();
    std::uint64_t length = 0;
    units::get_leading_marker({lead.data(), n}, length);
    std::array<std::uint8_t, 4> expect{}, trail{};
    const int m = units::put_trailing_marker(length, static_cast<int>(n), expect);
    if (length + static_cast<std::uint64_t>(m) >
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, src_.size() - src_.tell())))
        return cut_short();
    // Grow by what arrives, so a false length cannot make us allocate it all.
    constexpr std::size_t kStep = 1 << 20;
    while (data.size() < length) {
        const std::size_t old = data.size();
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kStep, length - old));
        data.resize(old + want);
        if (src_.read(data.data() + old, want) != want) {
            data.clear();
            return cut_short();
        }
    }
    if (src_.read(trail.data(), static_cast<std::size_t>(m)) != static_cast<std::size_t>(m) || trail != expect) {
        data.clear();
        return fail();
    }
    return units::IOS_OK;
}

int ByteChannel::write_record(std::span<const std::uint8_t> data, bool open) {
    if (data.size() > units::kMaxFramedLength) return units::IOS_TOO_LONG;
    std::array<std::uint8_t, 4> lead{}, trail{};
    const int n = units::put_leading_marker(data.size(), open, lead);
    const int m = units::put_trailing_marker(data.size(), n, trail);
    if (src_.write(lead.data(), static_cast<std::size_t>(n)) != static_cast<std::size_t>(n) ||
        src_.write(data.data(), data.size()) != data.size() ||
        src_.write(trail.data(), static_cast<std::size_t>(m)) != static_cast<std::size_t>(m)) {
        return units::IOS_SYSTEM;
    }
    return units::IOS_OK;
}

int ByteChannel::read_line(std::string& line) {
    line.clear();
    cut_ = false;
    const std::int64_t start = src_.tell();
    bool any = false;
    for (;;) {
        chunk_.resize(kChunk);
        const std::int64_t at = src_.tell();
        const std::size_t got = src_.read(chunk_.data(), chunk_.size());
        if (got == 0) {
            if (src_.failed()) return units::IOS_SYSTEM;
            if (!any) return units::IOS_END;
            cut_ = true;
            break;
        }
        any = true;
        const auto* nl = static_cast<const std::uint8_t*>(std::memchr(chunk_.data(), '\n', got));
        const std::size_t take = nl ? static_cast<std::size_t>(nl - chunk_.data()) : got;
        if (line.size() + take > units::kMaxLine) return units::IOS_TOO_LONG;
        line.append(reinterpret_cast<const char*>(chunk_.data()), take);
        if (nl) {
            src_.seek(at + static_cast<std::int64_t>(take) + 1);
            break;
        }
    }
    if (start == 0 && line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
        static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF)
        line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++line_;
    return units::IOS_OK;
}

int ByteChannel::write_line(std::string_view line) {
    if (line.size() > units::kMaxLine) return units::IOS_TOO_LONG;
    const char nl = '\n';
    if (src_.write(line.data(), line.size()) != line.size() || src_.write(&nl, 1) != 1) return units::IOS_SYSTEM;
    ++line_;
    return units::IOS_OK;
}

int ByteChannel::rewind() {
    line_ = 0;
    cut_ = false;
    return src_.seek(0) ? units::IOS_OK : units::IOS_SYSTEM;
}

int ByteChannel::backspace() {
    const std::int64_t pos = src_.tell();
    if (pos == 0) return units::IOS_OK;
    std::int64_t start = 0;
    if (binary_) {
        // The trailing marker's last byte tells its size.
        std::array<std::uint8_t, 4> tb{};
        if (!src_.seek(pos - 1) || src_.read(tb.data() + 3, 1) != 1) return fail();
        const std::size_t m = (tb[3] & 3u) + 1;
        if (static_cast<std::int64_t>(m) > pos || !src_.seek(pos - static_cast<std::int64_t>(m)) ||
            src_.read(tb.data() + 4 - m, m) != m) {
            src_.seek(pos);
            return fail();
        }
        std::uint64_t distance = 0;
        if (units::get_trailing_marker({tb.data() + 4 - m, m}, distance) == 0 ||
            distance + m > static_cast<std::uint64_t>(pos)) {
            src_.seek(pos);
            return units::IOS_DAMAGED;
        }
        start = pos - static_cast<std::int64_t>(m) - static_cast<std::int64_t>(distance);
    } else {
        // Back over the line end that ends the last line, then to the
        // line end before it.
        std::int64_t at = pos - 1;
        std::uint8_t c = 0;
        while (at > 0) {
            if (!src_.seek(at - 1) || src_.read(&c, 1) != 1) return fail();
            if (c == '\n') break;
            --at;
        }
        start = at;
        if (line_ > 0) --line_;
    }
    return src_.seek(start) ? units::IOS_OK : units::IOS_SYSTEM;
}

bool file_ends_inside_line(const std::string& name, std::int64_t& size) {
    size = 0;
    const auto src = kit::open_read_source(name);
    if (!src) return false;
    size = src->size();
    std::uint8_t last = '\n';
    if (size <= 0 || !src->seek(size - 1) || src->read(&last, 1) != 1) {
        size = std::max<std::int64_t>(size, 0);
        return false;
    }
    return last != '\n';
}

namespace {

std::int64_t data_end_of(kit::ByteSource& source) {
    kit::ByteSource* src = &source;
    const std::int64_t size = src->size();
    const auto blank = [](std::uint8_t c) { return c == ' ' || c == '\r' || c == '\n'; };
    // Back over the trailing blanks and line ends, then forward to the
    // line end of the last line that holds anything else.
    std::int64_t at = size;
    std::uint8_t c = 0;
    while (at > 0) {
        if (!src->seek(at - 1) || src->read(&c, 1) != 1) return size;
        if (!blank(c)) break;
        --at;
    }
    if (at == 0) return 0;
    while (at < size) {
        if (!src->seek(at) || src->read(&c, 1) != 1) return size;
        ++at;
        if (c == '\n') break;
    }
    if (at >= size) return size;
    // What follows that line end is blanks. Lines of them that have their
    // line ends are an editor's (or a copy's) last lines: the data end
    // before them. A line of blanks with no line end, standing where the
    // next case's line begins, is no such line: a case's first field
    // starts with blanks (its number is right-aligned), and a file cut
    // within them leaves exactly this. It is part of the data, which the
    // reader finds cut inside that case. After a line of blanks that has
    // its line end, blanks without one stay past the data's end.
    std::int64_t from = at;
    while (from < size) {
        if (!src->seek(from) || src->read(&c, 1) != 1) return size;
        if (c == '\n') return at;
        ++from;
    }
    return size;
}

}  // namespace

std::int64_t blank_lines_start(const std::string& name) {
    const auto src = kit::open_read_source(name);
    return src ? blank_lines_start(*src) : 0;
}

std::int64_t blank_lines_start(kit::ByteSource& source) {
    const std::int64_t was = source.tell();
    const std::int64_t found = data_end_of(source);
    source.seek(was);
    return found;
}

}  // namespace zolm::cases
