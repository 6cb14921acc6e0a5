#include "flib/casedata/files/portfile_codec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

// The word codes of the compiled data format (a header of constants).
#include "flib/instructions/format/format_compile.h"
#include "platform/kit/base/trim.h"
#include "platform/units/iostat.h"

namespace zolm::cases {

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
    Line(RecordChannel& c, std::string& rec) : c_(c), rec_(rec) { rec_.clear(); }
    int end() {
        const int st = c_.write_line(rec_);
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
    RecordChannel& c_;
    std::string& rec_;
    std::size_t pos_ = 0;
};

bool stars(const std::string& s) { return s.find('*') != std::string::npos; }

// A missing code (M, 2M or -2M) too large for its F field. The exponent
// form would round it to a number that reads back as a valid value, so M
// is written as asterisks, which the case reader takes as missing; 2M and
// -2M as a power of ten beyond 2M, which the reader takes back as 2M or
// -2M, or as asterisks when even that does not fit.
void code_field(bool beyond, bool negative, int w, float missing, std::string& out) {
    out.clear();
    if (beyond) {
        // The smallest power of ten not below 2M, with its decimal point so
        // that the decimals of the reading F field do not change it.
        const double two_m = 2.0 * static_cast<double>(missing);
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

// The form of a value too large for its F field that reads back through
// the same field as the very same value: fewer decimals, then the exponent
// form with as many digits as the width holds. Empty when no form in the
// width gives the value back.
void exact_form(float x, int w, int d, std::string& out) {
    const double v = x;
    auto gives_back = [&]() {
        float r = 0;
        return !stars(out) && units::read_real_field(out, d, 0, r) == units::IOS_OK && r == x;
    };
    for (int k = std::min(d, w); k >= 0; --k) {
        out.clear();
        units::edit_fixed(v, w, k, 0, out);
        if (gives_back()) return;
    }
    for (int e = w - 3; e >= 1; --e) {
        out.clear();
        units::edit_exp(v, w, e, 0, 'E', out);
        if (gives_back()) return;
    }
    out.clear();
}

// An F field. A value that does not fit takes a form in the same width
// that gives it back exactly, or else stays asterisks (read back as
// missing), never a rounded number; the missing codes have forms of
// their own.
void fixed_field(float x, int w, int d, int scale, float missing, std::string& out) {
    const double v = x;
    out.clear();
    units::edit_fixed(v, w, d, scale, out);
    if (!stars(out) || !std::isfinite(v)) return;
    const auto m = static_cast<double>(missing);
    if (m > 0 && (v == m || std::fabs(v) == 2.0 * m)) {
        code_field(v != m, v < 0, w, missing, out);
        return;
    }
    if (scale != 0) return;
    const std::string whole = out;
    exact_form(x, w, d, out);
    if (out.empty()) out = whole;
}

bool is_code(double v, float missing) {
    const auto m = static_cast<double>(missing);
    return m > 0 && (v == m || std::fabs(v) == 2.0 * m);
}

// Writes one field; true when a number's field holds asterisks although
// the value is no missing code: the value is lost.
bool data_field(const units::FmtCode& c, int scale, const float& x, float missing, std::string& out) {
    // A number that is no value (an infinity, NaN) is written as the missing
    // code, which every reader takes back as missing; a text keeps its bytes.
    const float num = c.op == units::FmtOp::Alpha || std::isfinite(x) ? x : missing;
    const double v = num;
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
            fixed_field(num, c.w, c.d, scale, missing, out);
            break;
        case units::FmtOp::Exp:
        case units::FmtOp::ExpD:
            units::edit_exp(v, c.w, c.d, scale, c.op == units::FmtOp::Exp ? 'E' : 'D', out);
            break;
        case units::FmtOp::Gen:
            units::edit_general(v, c.w, c.d, scale, out);
            break;
        default: {  // A: the value's 4 characters
            // A missing text is no four characters: its code's bytes would
            // put zero and control bytes into a text file. It is written
            // as asterisks, which the readers take as missing.
            const auto m = static_cast<double>(missing);
            if (m > 0 && (v == m || std::fabs(v) == 2.0 * m)) {
                const int w = c.has_width ? c.w : 4;
                out.assign(static_cast<std::size_t>(std::max(w - 4, 0)), ' ');
                out.append(static_cast<std::size_t>(std::min(w, 4)), '*');
                break;
            }
            const std::string_view s = real_chars(x);
            if (!c.has_width) {
                out.assign(s);
            } else if (static_cast<std::size_t>(c.w) <= s.size()) {
                out.assign(s.substr(0, static_cast<std::size_t>(c.w)));
            } else {
                out.assign(static_cast<std::size_t>(c.w) - s.size(), ' ');
                out.append(s);
            }
            return false;
        }
    }
    return stars(out) && !is_code(v, missing);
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

int TextWriter::write_values(RecordChannel& c, const units::Format& f, std::span<const float> values, float missing,
                             bool portable) {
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
    Line line(c, line_);
    std::string& field = field_;
    for (;;) {
        if (++idle > kMaxIdle) return units::IOS_FORMAT;
        const units::FmtCode& code = f.code[ip];
        int st = units::IOS_OK;
        switch (code.op) {
            case units::FmtOp::GroupBegin:
                if (depth >= units::kMaxFormatDepth) return units::IOS_FORMAT;
                stack[depth++] = {ip, code.repeat};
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
                scale = code.w;
                ++ip;
                break;
            case units::FmtOp::Slash:
                if (portable && item >= values.size()) return line.end();
                for (std::int32_t i = 0; i < code.repeat && st == units::IOS_OK; ++i) st = line.end();
                idle += code.repeat;
                ++ip;
                break;
            case units::FmtOp::Skip:
            case units::FmtOp::TabRight:
                st = line.move_to(static_cast<std::int64_t>(line.pos()) + code.w);
                ++ip;
                break;
            case units::FmtOp::TabLeft:
                st = line.move_to(std::max<std::int64_t>(0, static_cast<std::int64_t>(line.pos()) - code.w));
                ++ip;
                break;
            case units::FmtOp::Tab:
                st = line.move_to(code.w - 1);
                ++ip;
                break;
            case units::FmtOp::Text:
                st = line.place(std::string_view(f.texts).substr(code.text, code.text_len));
                ++ip;
                break;
            default:
                for (std::int32_t i = 0; i < code.repeat && st == units::IOS_OK; ++i) {
                    if (item >= values.size()) return line.end();
                    if (data_field(code, scale, values[item++], missing, field)) ++unfit_;
                    st = line.place(field);
                }
                idle = 0;
                ++ip;
                break;
        }
        if (st != units::IOS_OK) return st;
    }
}

int write_items(RecordChannel& c, const units::Format& f, std::span<const units::OutItem> items) {
    class Sink final : public units::RecordSink {
    public:
        explicit Sink(RecordChannel& c) : c_(c) {}
        int put(std::string_view record) override { return c_.write_line(record); }

    private:
        RecordChannel& c_;
    } sink(c);
    return units::format_write(f, items, sink);
}

std::string_view real_chars(const float& v) { return std::string_view(reinterpret_cast<const char*>(&v), 4); }

namespace {

// Keeps the first failure.
void note(int& first, int st) {
    if (first == units::IOS_OK) first = st;
}

// A name as portable text: zero bytes (the placeholder of a missing
// category name) read as blanks.
std::string text_of(const Name8& n) {
    std::string s(n.begin(), n.end());
    std::replace(s.begin(), s.end(), '\0', ' ');
    return s;
}

// A block head of the name table: a 64-bit float in the entry's 8 bytes.
double head_value(const Name8& n) {
    double v;
    std::memcpy(&v, n.data(), 8);
    return v;
}

std::string int8(double v) {
    const double t = std::isfinite(v) ? std::trunc(v) : 0.0;
    std::string s = std::abs(t) < 1e9 ? std::to_string(static_cast<std::int64_t>(t)) : std::string(8, '*');
    if (s.size() > 8) s.assign(8, '*');
    return std::string(8 - s.size(), ' ') + s;
}

int ints_line(RecordChannel& c, std::initializer_list<std::int32_t> lead, std::span<const std::int32_t> a = {},
              std::span<const std::int32_t> b = {}) {
    std::vector<units::OutItem> items;
    for (const std::int32_t v : lead) items.emplace_back(std::int64_t{v});
    for (const std::int32_t v : a) items.emplace_back(std::int64_t{v});
    for (const std::int32_t v : b) items.emplace_back(std::int64_t{v});
    return write_items(c, fmt_ints(), items);
}

int names_lines(RecordChannel& c, const std::vector<std::string>& texts, std::size_t per_statement) {
    if (texts.empty()) return write_items(c, fmt_names(), {});
    int st = units::IOS_OK;
    for (std::size_t s = 0; s < texts.size(); s += per_statement) {
        std::vector<units::OutItem> items;
        for (std::size_t i = s; i < std::min(texts.size(), s + per_statement); ++i)
            items.emplace_back(std::string_view(texts[i]));
        note(st, write_items(c, fmt_names(), items));
    }
    return st;
}

std::string_view field(const std::string& line, std::size_t col, std::size_t w, std::string& pad) {
    pad.assign(w, ' ');
    if (col < line.size()) pad.replace(0, std::min(w, line.size() - col), line, col, std::min(w, line.size() - col));
    return pad;
}

}  // namespace

std::optional<PortOverflow> portable_overflow(const DataSet& d) {
    std::optional<PortOverflow> over;
    auto check = [&](std::string_view what, std::int64_t v) {
        if (!over && (v < kPortIntMin || v > kPortIntMax)) over = PortOverflow{what, v};
    };
    auto check_all = [&](std::string_view what, std::span<const std::int32_t> values) {
        for (const std::int32_t v : values) check(what, v);
    };
    // In the order of the records.
    check("NUMBER OF VARIABLES", d.values);
    check("POSITION OF A LABEL VARIABLE", d.label1);
    check("POSITION OF A LABEL VARIABLE", d.label2);
    check("LENGTH OF THE OUTPUT FORMAT IN WORDS", d.format_words);
    check_all("NUMBER OF A VARIABLE", d.numbers);
    if (d.grouped) {
        check("NUMBER OF ENTRIES OF THE CATEGORY CODE TABLE", static_cast<std::int64_t>(d.groups.codes.size()));
        check("NUMBER OF VARIABLES WITH CATEGORIES", static_cast<std::int64_t>(d.groups.code_at.size()));
        check_all("POSITION IN THE CATEGORY CODE TABLE", d.groups.code_at);
        check_all("POSITION IN THE CATEGORY NAME TABLE", d.groups.name_at);
    }
    if (d.kind >= 3) {
        check("RECORD LENGTH OF THE PRINT FORMATS", 4 * static_cast<std::int64_t>(d.formats.size()));
        check_all("PRINT FORMAT OF A VARIABLE", d.formats);
    }
    return over;
}

int write_portable_description(RecordChannel& c, const DataSet& d) {
    int st = units::IOS_OK;
    const std::string code = text_of(d.code), content = text_of(d.content);
    std::vector<units::OutItem> head{std::int64_t{d.kind}, std::int64_t{d.values}, std::string_view(code),
                                     std::string_view(content)};
    for (std::size_t k = 0; k < 5; ++k) head.emplace_back(std::string_view(d.label.data() + 8 * k, 8));
    for (const std::int32_t v : {d.label1, d.label2, d.format_words, d.chars_per_word})
        head.emplace_back(std::int64_t{v});
    note(st, write_items(c, fmt_header(), head));

    note(st, ints_line(c, {d.kind}, d.numbers));
    std::vector<std::string> texts;
    for (const Name8& n : d.names) texts.push_back(text_of(n));
    note(st, names_lines(c, texts, texts.size()));

    if (d.grouped) {
        const Grouping& g = d.groups;
        note(st, ints_line(c, {d.kind, static_cast<std::int32_t>(g.codes.size()),
                               static_cast<std::int32_t>(g.code_at.size())}));
        note(st, ints_line(c, {d.kind}, g.code_at, g.name_at));
        std::vector<units::OutItem> codes;
        for (const float v : g.codes) codes.emplace_back(double{v});
        note(st, write_items(c, fmt_codes_out(), codes));
        texts.clear();
        for (std::size_t i = 0; i < g.names.size(); ++i) {
            const bool is_head = i < g.head.size() && g.head[i];
            texts.push_back(is_head ? int8(head_value(g.names[i])) : text_of(g.names[i]));
        }
        note(st, names_lines(c, texts, 10));
    }
    if (d.kind >= 3) {
        note(st, ints_line(c, {5, 1, 0, 4 * static_cast<std::int32_t>(d.formats.size())}));
        note(st, ints_line(c, {5}, d.formats));
        note(st, ints_line(c, {0, 0, 0, 0}));
    }
    return st;
}

int write_format_text(RecordChannel& c, std::string_view text) {
    int st = units::IOS_OK;
    for (std::size_t at = 0; at < text.size(); at += 80) note(st, c.write_line(text.substr(at, 80)));
    return st;
}

int PortLines::next() {
    const int st = c_.read_line(line_);
    // A line without its line end (the end of the file came inside it) is
    // whole where it holds every field read from it.
    open_ = st == units::IOS_OK && c_.cut();
    return st;
}

bool PortLines::reaches(std::size_t end) const { return !open_ || end <= line_.size(); }

int PortLines::field_int(std::size_t col, std::size_t w, std::int32_t& v) const {
    if (!reaches(col + w)) return units::IOS_END;
    std::string pad;
    std::int64_t x = 0;
    if (int st = units::read_int_field(field(line_, col, w, pad), x)) return st;
    if (x < INT32_MIN || x > INT32_MAX) return units::IOS_BAD_NUMBER;
    v = static_cast<std::int32_t>(x);
    return units::IOS_OK;
}

bool PortLines::blank_from(std::size_t from) const {
    return from >= line_.size() || std::all_of(line_.begin() + static_cast<std::ptrdiff_t>(from), line_.end(),
                                               [](char c) { return c == ' ' || c == '\t'; });
}

int PortLines::ints(std::int64_t count, std::vector<std::int32_t>& out) {
    out.clear();
    exact_ = true;
    std::string pad;
    std::size_t k = 0;
    do {
        if (int st = next()) return st;
        for (k = 0; k < 20 && static_cast<std::int64_t>(out.size()) < count; ++k) {
            std::int32_t v = 0;
            if (int st = field_int(4 * k, 4, v)) return st;
            if (field(line_, 4 * k, 4, pad).find_first_not_of(" \t") == std::string_view::npos) exact_ = false;
            out.push_back(v);
        }
    } while (static_cast<std::int64_t>(out.size()) < count);
    if (!blank_from(4 * k)) exact_ = false;
    return units::IOS_OK;
}

int PortLines::names(std::int64_t count, std::vector<Name8>& out) {
    out.clear();
    exact_ = true;
    std::string pad;
    std::size_t k = 0;
    do {
        if (int st = next()) return st;
        for (k = 0; k < 10 && static_cast<std::int64_t>(out.size()) < count; ++k) {
            if (!reaches(8 * k + 8)) return units::IOS_END;
            if (8 * k >= line_.size()) exact_ = false;
            const std::string_view f = field(line_, 8 * k, 8, pad);
            Name8 n;
            std::copy(f.begin(), f.end(), n.begin());
            out.push_back(n);
        }
    } while (static_cast<std::int64_t>(out.size()) < count);
    if (!blank_from(8 * k)) exact_ = false;
    return units::IOS_OK;
}

int PortLines::reals(std::int64_t count, std::vector<float>& out) {
    out.clear();
    std::string pad;
    do {
        if (int st = next()) return st;
        for (std::size_t k = 0; k < 6 && static_cast<std::int64_t>(out.size()) < count; ++k) {
            float v = 0.0f;
            if (!reaches(20 + 12 * k)) return units::IOS_END;
            if (int st = units::read_real_field(field(line_, 8 + 12 * k, 12, pad), 5, 0, v)) return st;
            out.push_back(v);
        }
    } while (static_cast<std::int64_t>(out.size()) < count);
    return units::IOS_OK;
}

int PortLines::words(std::int64_t count, std::int32_t c, std::string& out) {
    out.clear();
    const std::int64_t per_line = std::max<std::int64_t>(1, 80 / std::clamp(c, 1, 80));
    std::string pad;
    std::int64_t got = 0;
    while (got < count) {
        if (int st = next()) return st;
        const std::int64_t n = std::min(per_line, count - got);
        if (!reaches(static_cast<std::size_t>(n * c))) return units::IOS_END;
        out += field(line_, 0, static_cast<std::size_t>(n * c), pad);
        // Each line's characters fill whole words of this machine.
        while (out.size() % 4 != 0) out += ' ';
        got += n;
    }
    return units::IOS_OK;
}

int PortLines::header(DataSet& d) {
    if (int st = next()) return st;
    if (!reaches(80)) return units::IOS_END;
    std::string pad;
    for (const auto& [col, v] : {std::pair<std::size_t, std::int32_t*>{0, &d.kind},
                                 {4, &d.values},
                                 {64, &d.label1},
                                 {68, &d.label2},
                                 {72, &d.format_words},
                                 {76, &d.chars_per_word}}) {
        if (int st = field_int(col, 4, *v)) return st;
    }
    const std::string_view code = field(line_, 8, 8, pad);
    std::copy(code.begin(), code.end(), d.code.begin());
    const std::string_view content = field(line_, 16, 8, pad);
    std::copy(content.begin(), content.end(), d.content.begin());
    const std::string_view label = field(line_, 24, 40, pad);
    std::copy(label.begin(), label.end(), d.label.begin());
    return units::IOS_OK;
}

namespace {

// Steps of format control allowed without reading a value.
constexpr long kMaxReadIdle = 1 << 20;

struct Damaged {};
// A field reaches past the end of a line the end of the file cut short.
struct Cut {};

// A repeat group of the compiled format at i, with its count, opened on the
// stack of groups being followed.
template <class Frames>
void open_group(Frames& stack, std::size_t& i, std::int32_t repeat) {
    if (repeat <= 0 || stack.size() > static_cast<std::size_t>(kFmtMaxDepth)) throw Damaged{};
    stack.push_back({i, repeat, 0});
    i += 3;
}

// The end of the innermost group at i (start: the group's own index, as the
// format holds it): back to the group's first item while passes are left,
// else on past its end.
template <class Frames>
void end_group_pass(Frames& stack, std::size_t& i, std::int32_t start) {
    if (stack.size() < 2 || static_cast<std::size_t>(start) != stack.back().start + 1) throw Damaged{};
    auto& f = stack.back();
    if (++f.pass < f.repeat) {
        i = f.start + 3;
    } else {
        stack.pop_back();
        i += 2;
    }
}

// A field of asterisks (blanks around them allowed) is a missing value, as
// the case reader takes it: the writer puts it where a missing code does
// not fit.
bool all_stars(std::string_view f) {
    const std::string_view t = kit::trim(f);
    return !t.empty() && t.find_first_not_of('*') == std::string_view::npos;
}

// A number read back as the case reader takes it: the writer puts the
// code M as asterisks or a number near M, and the codes 2M and -2M (above
// the maximum, below the minimum) as a power of ten beyond them; a value
// within M / 1000 of M is M, and one from 2M - M / 1000 on is 2M, with its
// sign.
float code_read(float v, float missing) {
    const double m = missing, a = std::fabs(static_cast<double>(v));
    if (m <= 0 || a <= 0.99 * m) return v;
    const double tolerance = m / 1000.0;
    float code = v;
    if (std::fabs(a - m) <= tolerance) {
        code = missing;
    } else if (a >= 2.0 * m - tolerance) {
        code = 2.0f * missing;
    } else {
        return v;
    }
    return v < 0 ? -code : code;
}

// A text field whose first character other than a blank is "*" is a
// missing text, as the case reader takes it.
bool missing_text(std::string_view f) {
    const auto first = f.find_first_not_of(' ');
    return first != std::string_view::npos && f[first] == '*';
}

}  // namespace

std::string overrun_text(const LineOverrun& o) {
    const std::string line = "LINE " + std::to_string(o.line) + " OF THE CASE RUNS TO COLUMN " + std::to_string(o.last);
    if (o.reach <= 0) return line + "; THE FORMAT READS NOTHING FROM IT.";
    return line + "; THE FORMAT READS IT ONLY TO COLUMN " + std::to_string(o.reach) + ".";
}

int FormatReader::read(std::int64_t n, std::vector<float>& out) {
    line_cut_ = false;
    overrun_ = {};
    out.clear();
    written_.clear();
    std::vector<Frame> stack;
    // The last field item still had repeats when the values ran out.
    bool repeats_left = false;
    std::size_t i = 0;
    std::int64_t col = 1;
    // The furthest column the format has gone on the line (0: no line of
    // this case read yet).
    std::int64_t reach = 0;
    std::int64_t lines = 0;  // the case's lines read
    bool have_line = false;
    long idle = 0;
    std::string field;
    auto at = [&](std::size_t k) {
        if (k >= w_.size()) throw Damaged{};
        return w_[k];
    };
    // Every character of a data line was written by the format: one past
    // the columns it reads is a line the format does not describe (fewer
    // fields than the case's values, or more).
    auto whole_line_read = [&] {
        if (!have_line) return;
        reach = std::max(reach, col - 1);
        if (static_cast<std::size_t>(reach) < line_.size() &&
            line_.find_first_not_of(' ', static_cast<std::size_t>(reach)) != std::string::npos) {
            overrun_ = {lines, reach, static_cast<std::int64_t>(line_.find_last_not_of(' ')) + 1};
            throw Damaged{};
        }
    };
    auto next_line = [&] {
        whole_line_read();
        const int st = c_.read_line(line_);
        col = 1;
        reach = 0;
        have_line = true;
        ++lines;
        return st;
    };
    // A number field is whole only where the line's characters reach its
    // end (numbers stand at the right of their fields); a text field's
    // columns past the line are its trimmed blanks.
    auto take = [&](std::int32_t w, bool number) {
        if (w <= 0 || w > units::kMaxFormatNumber) throw Damaged{};
        if (number && col - 1 + w > static_cast<std::int64_t>(line_.size())) throw Cut{};
        reach = std::max(reach, col - 1);
        field.assign(static_cast<std::size_t>(w), ' ');
        if (col >= 1 && static_cast<std::size_t>(col) <= line_.size()) {
            const auto from = static_cast<std::size_t>(col - 1);
            field.replace(0, std::min(field.size(), line_.size() - from), line_, from,
                          std::min(field.size(), line_.size() - from));
        }
        col += w;
    };
    try {
        if (at(0) != kFmtGroup || at(3) != kFmtRecord) throw Damaged{};
        while (static_cast<std::int64_t>(out.size()) < n) {
            if (++idle > kMaxReadIdle) throw Damaged{};
            const std::int32_t code = at(i);
            switch (code) {
                case kFmtGroup:
                    open_group(stack, i, at(i + 1));
                    break;
                case kFmtRecord:
                    if (int st = next_line()) return st;
                    i += 1;
                    break;
                case kFmtNumeric:
                case kFmtNumericE:
                case kFmtScaled:
                case kFmtScaledE: {
                    const bool scaled = code == kFmtScaled || code == kFmtScaledE;
                    const std::int32_t r = at(i + 1), w = at(i + 2), d = at(i + 3);
                    const std::int32_t k = scaled ? at(i + 4) : 0;
                    std::int32_t j = 0;
                    for (; j < r && static_cast<std::int64_t>(out.size()) < n; ++j) {
                        take(w, true);
                        float v = 0.0f;
                        if (all_stars(field)) {
                            v = missing_;
                        } else if (int st = units::read_real_field(field, d, k, v)) {
                            return st;
                        } else {
                            v = code_read(v, missing_);
                        }
                        out.push_back(v);
                        const std::string_view text = kit::trim(field);
                        written_.emplace_back(!scaled && (d == 0 || text.find('.') != std::string_view::npos)
                                                  ? text
                                                  : std::string_view());
                        idle = 0;
                    }
                    repeats_left = j < r;
                    i += scaled ? 5 : 4;
                    break;
                }
                case kFmtChar: {
                    const std::int32_t r = at(i + 1), w = at(i + 2);
                    std::int32_t j = 0;
                    for (; j < r && static_cast<std::int64_t>(out.size()) < n; ++j) {
                        take(w, false);
                        written_.emplace_back();
                        if (missing_text(field)) {
                            out.push_back(missing_);
                            idle = 0;
                            continue;
                        }
                        char c[4] = {' ', ' ', ' ', ' '};
                        std::memcpy(c, field.data(), std::min<std::size_t>(4, field.size()));
                        float v;
                        std::memcpy(&v, c, 4);
                        out.push_back(v);
                        idle = 0;
                    }
                    repeats_left = j < r;
                    i += 3;
                    break;
                }
                case kFmtColumn:
                    if (at(i + 1) <= 0) throw Damaged{};
                    reach = std::max(reach, col - 1);
                    col = at(i + 1);
                    i += 2;
                    break;
                case kFmtSkip:
                    if (at(i + 1) < 0) throw Damaged{};
                    col = std::min<std::int64_t>(col + at(i + 1), units::kMaxRecord);
                    i += 2;
                    break;
                case kFmtGroupEnd:
                    end_group_pass(stack, i, at(i + 1));
                    break;
                case kFmtEnd: {
                    const std::int32_t g = at(i + 1);
                    if (int st = next_line()) return st;
                    stack.resize(1);
                    if (g == 1) {
                        i = 4;
                    } else {
                        if (g < 5 || at(static_cast<std::size_t>(g - 1)) != kFmtGroup) throw Damaged{};
                        i = static_cast<std::size_t>(g - 1);
                    }
                    break;
                }
                default:
                    throw Damaged{};
            }
        }
        whole_line_read();
        if (!repeats_left) trailing_records(stack, i);
    } catch (const Damaged&) {
        return units::IOS_FORMAT;
    } catch (const Cut&) {
        line_cut_ = true;
        return kLineCut;
    }
    return units::IOS_OK;
}

void FormatReader::trailing_records(std::vector<Frame>& stack, std::size_t i) {
    // The format followed on from the case's last value, without values:
    // each record advance met before the next field or the format's end
    // is a record an earlier writer left empty. It belongs to the case
    // when it is empty; a line with characters is the next case's.
    auto at = [&](std::size_t k) {
        if (k >= w_.size()) throw Damaged{};
        return w_[k];
    };
    for (long idle = 0; idle < kMaxReadIdle; ++idle) {
        switch (at(i)) {
            case kFmtGroup:
                open_group(stack, i, at(i + 1));
                break;
            case kFmtGroupEnd:
                end_group_pass(stack, i, at(i + 1));
                break;
            case kFmtColumn:
            case kFmtSkip:
                i += 2;
                break;
            case kFmtRecord: {
                std::string next;
                if (c_.read_line(next) != units::IOS_OK) return;
                if (!next.empty()) {
                    c_.backspace();
                    return;
                }
                i += 1;
                break;
            }
            default:  // a field or the format's end
                return;
        }
    }
}

}  // namespace zolm::cases
