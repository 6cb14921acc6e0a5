#include "flib/casedata/sf_text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flib/casedata/sf_core.h"
#include "flib/runtime/flunit.h"
#include "platform/units/iostat.h"

namespace zolm::sf {

namespace {

units::Format compiled(std::string_view text) {
    units::Format f;
    units::compile_format(text, f);
    return f;
}

// Steps of format control allowed without writing a value: a format that
// loops without data ends the WRITE with an error.
constexpr long kMaxIdle = 1 << 20;

// One WRITE in progress: the record being filled and its column.
class Line {
public:
    Line(std::int32_t unit, std::string& rec) : unit_(unit), rec_(rec) { rec_.clear(); }
    int end() {
        const int st = run_units().write_line(unit_, rec_);
        rec_.clear();
        pos_ = 0;
        return st;
    }
    int move_to(std::int64_t p) {
        if (p < 0 || p > units::kMaxRecord) return units::IOS_TOO_LONG;
        pos_ = static_cast<std::size_t>(p);
        return units::IOS_OK;
    }
    std::size_t pos() const { return pos_; }
    int place(std::string_view field) {
        if (pos_ + field.size() > static_cast<std::size_t>(units::kMaxRecord)) return units::IOS_TOO_LONG;
        if (rec_.size() < pos_) rec_.resize(pos_, ' ');
        rec_.replace(pos_, std::min(field.size(), rec_.size() - pos_), field);
        pos_ += field.size();
        return units::IOS_OK;
    }

private:
    std::int32_t unit_;
    std::string& rec_;
    std::size_t pos_ = 0;
};

bool stars(const std::string& s) { return s.find('*') != std::string::npos; }

// A missing code (M, 2M or -2M) too large for its F field. The exponent
// form would round it to a number that reads back as a valid value, so M
// is written as asterisks, which the case reader takes as missing; 2M and
// -2M as a power of ten beyond 2M, which the reader takes back as 2M or
// -2M, or as asterisks when even that does not fit.
void code_field(bool beyond, bool negative, int w, std::string& out) {
    out.clear();
    if (beyond) {
        // The smallest power of ten not below 2M, with its decimal point so
        // that the decimals of the reading F field do not change it.
        const double two_m = 2.0 * static_cast<double>(missing_code());
        auto k = static_cast<long>(std::ceil(std::log10(two_m)));
        if (std::pow(10.0, static_cast<double>(k)) < two_m) ++k;
        out = std::string(negative ? "-" : "") + "1.E" + std::to_string(k);
    }
    if (out.empty() || out.size() > static_cast<std::size_t>(w)) {
        out.assign(static_cast<std::size_t>(std::max(w, 0)), '*');
    } else {
        out.insert(0, static_cast<std::size_t>(w) - out.size(), ' ');
    }
}

// An F field; a value that does not fit takes the exponent form with as
// many digits as the width allows, except for the missing codes.
void fixed_field(double v, int w, int d, int scale, std::string& out) {
    out.clear();
    units::edit_fixed(v, w, d, scale, out);
    if (!stars(out) || !std::isfinite(v)) return;
    const auto m = static_cast<double>(missing_code());
    if (m > 0 && (v == m || std::fabs(v) == 2.0 * m)) {
        code_field(v != m, v < 0, w, out);
        return;
    }
    for (int e = w - 5; e >= 1; --e) {
        out.clear();
        units::edit_exp(v, w, e, 0, 'E', out);
        if (!stars(out)) return;
    }
}

void data_field(const units::FmtCode& c, int scale, const float& x, std::string& out) {
    const double v = x;
    out.clear();
    switch (c.op) {
        case units::FmtOp::Int:
            if (std::fabs(v) < 9.0e18) {
                units::edit_int(std::llround(v), c.w, out);
            } else {
                out.assign(static_cast<std::size_t>(c.w), '*');
            }
            break;
        case units::FmtOp::Fixed:
            fixed_field(v, c.w, c.d, scale, out);
            break;
        case units::FmtOp::Exp:
        case units::FmtOp::ExpD:
            units::edit_exp(v, c.w, c.d, scale, c.op == units::FmtOp::Exp ? 'E' : 'D', out);
            break;
        case units::FmtOp::Gen:
            units::edit_general(v, c.w, c.d, scale, out);
            break;
        default: {  // A: the value's 4 characters
            const std::string_view s = real_chars(x);
            if (!c.has_width) {
                out.assign(s);
            } else if (static_cast<std::size_t>(c.w) <= s.size()) {
                out.assign(s.substr(0, static_cast<std::size_t>(c.w)));
            } else {
                out.assign(static_cast<std::size_t>(c.w) - s.size(), ' ');
                out.append(s);
            }
            break;
        }
    }
}

}  // namespace

const units::Format& fmt_header() {
    static const units::Format f = compiled("(2I4,7A8,4I4)");
    return f;
}
const units::Format& fmt_ints() {
    static const units::Format f = compiled("(20I4)");
    return f;
}
const units::Format& fmt_names() {
    static const units::Format f = compiled("(10A8)");
    return f;
}
const units::Format& fmt_codes_out() {
    static const units::Format f = compiled("(8X,6E12.5)");
    return f;
}
const units::Format& fmt_codes_in() {
    static const units::Format f = compiled("(8X,6F12.5)");
    return f;
}
const units::Format& fmt_words() {
    static const units::Format f = compiled("(20A4)");
    return f;
}
const units::Format& fmt_f83() {
    static const units::Format f = compiled("(10F8.3)");
    return f;
}
const units::Format& fmt_g166() {
    static const units::Format f = compiled("(5G16.6)");
    return f;
}

int write_values(std::int32_t unit, const units::Format& f, std::span<const float> values) {
    if (f.code.empty()) return units::IOS_FORMAT;
    struct Level {
        std::size_t begin;
        std::int32_t left;
    };
    Level stack[units::kMaxFormatDepth + 1];
    int depth = 0;
    std::size_t item = 0, ip = 0;
    long idle = 0;
    int scale = 0;
    // The buffers are kept between calls: no allocation per record.
    Line line(unit, sfwork().line);
    std::string& field = sfwork().field;
    for (;;) {
        if (++idle > kMaxIdle) return units::IOS_FORMAT;
        const units::FmtCode& c = f.code[ip];
        int st = units::IOS_OK;
        switch (c.op) {
            case units::FmtOp::GroupBegin:
                if (depth >= units::kMaxFormatDepth) return units::IOS_FORMAT;
                stack[depth++] = {ip, c.repeat};
                ++ip;
                break;
            case units::FmtOp::GroupEnd:
                if (depth == 0) return units::IOS_FORMAT;
                if (--stack[depth - 1].left > 0) {
                    ip = stack[depth - 1].begin + 1;
                } else {
                    --depth;
                    ++ip;
                }
                break;
            case units::FmtOp::End:
                if (item >= values.size()) return line.end();
                if (!f.has_data) return units::IOS_FORMAT;
                st = line.end();
                depth = 0;
                ip = f.reversion;
                break;
            case units::FmtOp::Scale:
                scale = c.w;
                ++ip;
                break;
            case units::FmtOp::Slash:
                for (std::int32_t i = 0; i < c.repeat && st == units::IOS_OK; ++i) st = line.end();
                idle += c.repeat;
                ++ip;
                break;
            case units::FmtOp::Skip:
            case units::FmtOp::TabRight:
                st = line.move_to(static_cast<std::int64_t>(line.pos()) + c.w);
                ++ip;
                break;
            case units::FmtOp::TabLeft:
                st = line.move_to(std::max<std::int64_t>(0, static_cast<std::int64_t>(line.pos()) - c.w));
                ++ip;
                break;
            case units::FmtOp::Tab:
                st = line.move_to(c.w - 1);
                ++ip;
                break;
            case units::FmtOp::Text:
                st = line.place(std::string_view(f.texts).substr(c.text, c.text_len));
                ++ip;
                break;
            default:
                for (std::int32_t i = 0; i < c.repeat && st == units::IOS_OK; ++i) {
                    if (item >= values.size()) return line.end();
                    data_field(c, scale, values[item++], field);
                    st = line.place(field);
                }
                idle = 0;
                ++ip;
                break;
        }
        if (st != units::IOS_OK) return st;
    }
}

int write_items(std::int32_t unit, const units::Format& f, std::span<const units::OutItem> items) {
    return run_units().write_formatted(unit, f, items);
}

int read_items(std::int32_t unit, const units::Format& f, std::span<const units::InItem> items) {
    return run_units().read_formatted(unit, f, items);
}

}  // namespace zolm::sf
