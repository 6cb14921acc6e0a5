/*
 * Reads a portable file's text lines in fixed columns. Each method reads as many lines through
 * next as its count needs, slices 0-based fields with field, and returns the first nonzero unit or
 * conversion status. Integers come 20 per line in 4 columns, names 10 per line in 8, reals 6 per
 * line in 12 columns from column 8, text words 80 / c per line, and the header from one line.
 */
#include "flib/casedata/sf_portread.h"

#include <algorithm>
#include <climits>

#include "flib/runtime/flunit.h"
#include "platform/units/format.h"
#include "platform/units/iostat.h"

namespace zolm::sf {

namespace {

std::string_view field(const std::string& line, std::size_t col, std::size_t w, std::string& pad) {
    // The view points into pad, so it lasts only until pad is next filled. Short lines and columns
    // past the end give blanks.
    pad.assign(w, ' ');
    if (col < line.size()) pad.replace(0, std::min(w, line.size() - col), line, col, std::min(w, line.size() - col));
    return pad;
}

}  // namespace

int PortLines::next() { return run_units().read_line(unit_, line_); }

int PortLines::field_int(std::size_t col, std::size_t w, std::int32_t& v) const {
    std::string pad;
    std::int64_t x = 0;
    if (int st = units::read_int_field(field(line_, col, w, pad), x)) return st;
    // Values outside 32 bits count as a bad number; v changes only on success.
    if (x < INT32_MIN || x > INT32_MAX) return units::IOS_BAD_NUMBER;
    v = static_cast<std::int32_t>(x);
    return units::IOS_OK;
}

int PortLines::ints(std::int64_t count, std::vector<std::int32_t>& out) {
    out.clear();
    // Because this is a do-while, a count of 0 still reads one line. The rest of the last line is
    // ignored: 25 values take two lines, 20 then 5.
    do {
        if (int st = next()) return st;
        for (std::size_t k = 0; k < 20 && static_cast<std::int64_t>(out.size()) < count; ++k) {
            std::int32_t v = 0;
            if (int st = field_int(4 * k, 4, v)) return st;
            out.push_back(v);
        }
    } while (static_cast<std::int64_t>(out.size()) < count);
    return units::IOS_OK;
}

int PortLines::names(std::int64_t count, std::vector<Name8>& out) {
    out.clear();
    std::string pad;
    do {
        if (int st = next()) return st;
        for (std::size_t k = 0; k < 10 && static_cast<std::int64_t>(out.size()) < count; ++k) {
            const std::string_view f = field(line_, 8 * k, 8, pad);
            Name8 n;
            std::copy(f.begin(), f.end(), n.begin());
            out.push_back(n);
        }
    } while (static_cast<std::int64_t>(out.size()) < count);
    return units::IOS_OK;
}

int PortLines::reals(std::int64_t count, std::vector<float>& out) {
    out.clear();
    std::string pad;
    do {
        if (int st = next()) return st;
        for (std::size_t k = 0; k < 6 && static_cast<std::int64_t>(out.size()) < count; ++k) {
            float v = 0.0f;
            // Fields sit at columns 8, 20, up to 68, and each is read with 5 decimals and no
            // scale.
            if (int st = units::read_real_field(field(line_, 8 + 12 * k, 12, pad), 5, 0, v)) return st;
            out.push_back(v);
        }
    } while (static_cast<std::int64_t>(out.size()) < count);
    return units::IOS_OK;
}

int PortLines::words(std::int64_t count, std::int32_t c, std::string& out) {
    out.clear();
    // The count per line uses c clamped to 1..80: c 8 gives 10 words per line.
    const std::int64_t per_line = std::max<std::int64_t>(1, 80 / std::clamp(c, 1, 80));
    std::string pad;
    std::int64_t got = 0;
    // Unlike ints, a count of 0 reads no line here.
    while (got < count) {
        if (int st = next()) return st;
        const std::int64_t n = std::min(per_line, count - got);
        out += field(line_, 0, static_cast<std::size_t>(n * c), pad);
        // Each line's characters fill whole words of this machine.
        while (out.size() % 4 != 0) out += ' ';
        got += n;
    }
    return units::IOS_OK;
}

int PortLines::header(Header& h) {
    if (int st = next()) return st;
    std::string pad;
    for (const auto& [col, v] : {std::pair<std::size_t, std::int32_t*>{0, &h.kind},
                                 {4, &h.nv},
                                 {64, &h.l1},
                                 {68, &h.l2},
                                 {72, &h.fwords},
                                 {76, &h.cpw}}) {
        // A failing field returns with the earlier fields already set.
        if (int st = field_int(col, 4, *v)) return st;
    }
    const std::string_view code = field(line_, 8, 8, pad);
    std::copy(code.begin(), code.end(), h.code.begin());
    const std::string_view content = field(line_, 16, 8, pad);
    std::copy(content.begin(), content.end(), h.content.begin());
    const std::string_view label = field(line_, 24, 40, pad);
    std::copy(label.begin(), label.end(), h.label.begin());
    return units::IOS_OK;
}

}  // namespace zolm::sf
