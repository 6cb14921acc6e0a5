#include "hosts/datamgr/dmforeign_write.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "convert/portwrite/portwrite.h"
#include "convert/sasxport/sasxport.h"
#include "convert/single.h"
#include "convert/spssport/spssport.h"
#include "flib/runtime/base/missing.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/base/trim.h"

namespace zolm::dm {

namespace {

// The four characters a text variable's value holds, in the package's
// character set (a zero byte is a blank).
std::string four_chars(float x, float m) {
    if (x == m) return "    ";
    char b[4];
    std::memcpy(b, &x, 4);
    std::string s(b, 4);
    for (char& c : s)
        if (c == '\0') c = ' ';
    return s;
}

// A text as an outside file holds it: each control character but TAB
// written "?" and counted in lost.
std::string without_controls(std::string s, std::int64_t& lost) {
    for (char& c : s) {
        if (!convert::is_text_control(c)) continue;
        c = '?';
        ++lost;
    }
    return s;
}

// The SPSS portable file's character set has no TAB (its readers take
// the byte for none of their characters): each is written as a blank.
std::string untabbed(std::string s) {
    std::replace(s.begin(), s.end(), '\t', ' ');
    return s;
}

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// A label as a file holds it: at most `most` characters, each control
// character but TAB "?".
std::string label_text(std::string_view label, std::size_t most) {
    std::string out(label.substr(0, most));
    for (char& c : out)
        if (convert::is_text_control(c)) c = '?';
    out.resize(kit::trim_right(out).size());
    return out;
}

std::string padded(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

class SpssWriter : public OutsideWriter {
public:
    SpssWriter(ByteSink sink, float missing) : sink_(std::move(sink)), m_(missing) {}

    bool start(std::span<const OutVariable> vars, std::string_view, const std::tm& now) override {
        vars_.assign(vars.begin(), vars.end());
        lost_.assign(vars_.size(), 0);
        missing_texts_.assign(vars_.size(), 0);
        beyond_.assign(vars_.size(), 0);
        tabs_.assign(vars_.size(), 0);
        for (int i = 0; i < 5; ++i) put(padded("ASCII SPSS PORT FILE", 40));
        put(convert::spss_character_table());
        put("SPSSPORT");
        put("A");
        text(std::to_string(now.tm_year + 1900) + two(now.tm_mon + 1) + two(now.tm_mday));
        text(two(now.tm_hour) + two(now.tm_min) + two(now.tm_sec));
        put("1");
        text("ZOLM DATA MANAGER");
        put("4");
        number(static_cast<double>(vars_.size()));
        put("5");
        number(11);
        for (const auto& v : vars_) {
            put("7");
            number(v.text ? 4 : 0);
            text(v.name);
            // The print format, and the same as the write format.
            std::int32_t type = 1, w = 4, d = 0;
            if (!v.text) {
                type = 5;
                w = v.print > 0 ? std::clamp(v.print / 10, 1, 40) : 8;
                d = v.print > 0 ? std::min(v.print % 10, w - 1) : 2;
            }
            for (int k = 0; k < 2; ++k) {
                number(type);
                number(w);
                number(d);
            }
            if (!v.label.empty()) {
                std::int64_t lost = 0;
                put("C");
                text(convert::package_text_to_spss(untabbed(label_text(v.label, 255)), &lost));
            }
        }
        // The value labels, a record for each variable that has them.
        for (const auto& v : vars_) {
            if (v.text || v.value_labels.empty()) continue;
            put("D");
            number(1);
            text(v.name);
            number(static_cast<double>(v.value_labels.size()));
            for (const auto& [value, name] : v.value_labels) {
                number(value);
                text(convert::package_text_to_spss(untabbed(label_text(name, 60))));
            }
        }
        put("F");
        return ok_;
    }

    bool add(std::span<const float> values) override {
        for (std::size_t i = 0; i < vars_.size(); ++i) {
            const float x = i < values.size() ? values[i] : m_;
            if (vars_[i].text) {
                missing_texts_[i] += x == m_;
                std::string t = without_controls(four_chars(x, m_), lost_[i]);
                tabs_[i] += std::count(t.begin(), t.end(), '\t');
                text(convert::package_text_to_spss(untabbed(std::move(t)), &lost_[i]));
            } else if (is_missing(x, m_)) {
                beyond_[i] += std::fabs(x) == 2 * m_;
                put("*.");
            } else {
                number(convert::single_as_double(x));
            }
        }
        return ok_;
    }

    bool finish() override {
        // The end mark, and the last line filled with it.
        put("Z");
        if (!line_.empty()) put(std::string(80 - line_.size(), 'Z'));
        return ok_;
    }

private:
    void put(std::string_view s) {
        for (const char c : s) {
            line_ += c;
            if (line_.size() == 80) {
                line_ += "\r\n";
                ok_ = ok_ && sink_(line_);
                line_.clear();
            }
        }
    }
    void number(double v) {
        put(base30(v));
        put("/");
    }
    void text(std::string_view s) {
        number(static_cast<double>(s.size()));
        put(s);
    }

    ByteSink sink_;
    float m_;
    std::vector<OutVariable> vars_;
    std::string line_;
    bool ok_ = true;
};

std::string sas_stamp(const std::tm& now) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return two(now.tm_mday) + months[std::clamp(now.tm_mon, 0, 11)] + two(now.tm_year % 100) + ":" + two(now.tm_hour) +
           ":" + two(now.tm_min) + ":" + two(now.tm_sec);
}

void put_big(std::string& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

class SasWriter : public OutsideWriter {
public:
    SasWriter(ByteSink sink, float missing, std::string member)
        : sink_(std::move(sink)), m_(missing), member_(std::move(member)) {}

    bool start(std::span<const OutVariable> vars, std::string_view label, const std::tm& now) override {
        vars_.assign(vars.begin(), vars.end());
        lost_.assign(vars_.size(), 0);
        missing_texts_.assign(vars_.size(), 0);
        beyond_.assign(vars_.size(), 0);
        tabs_.assign(vars_.size(), 0);
        const std::string stamp = sas_stamp(now);
        const auto header = [&](std::string_view kind, std::string_view tail) {
            record("HEADER RECORD*******" + padded(kind, 8) + "HEADER RECORD!!!!!!!" + std::string(tail));
        };
        header("LIBRARY", std::string(30, '0'));
        record("SAS     SAS     SASLIB  6.06    bsd4.2  " + std::string(24, ' ') + stamp);
        record(stamp);
        header("MEMBER", "000000000000000001600000000140");
        header("DSCRPTR", std::string(30, '0'));
        record("SAS     " + padded(member_, 8) + "SASDATA 6.06    bsd4.2  " + std::string(24, ' ') + stamp);
        record(stamp + std::string(16, ' ') + padded(label, 40) + std::string(8, ' '));
        char count[8];
        std::snprintf(count, sizeof count, "%04d", static_cast<int>(vars_.size()));
        header("NAMESTR", std::string("000000") + count + std::string(20, '0'));
        std::string desc;
        std::uint32_t pos = 0;
        for (std::size_t i = 0; i < vars_.size(); ++i) {
            const auto& v = vars_[i];
            const std::uint32_t length = v.text ? 4 : 8;
            put_big(desc, v.text ? 2 : 1, 2);
            put_big(desc, 0, 2);
            put_big(desc, length, 2);
            put_big(desc, static_cast<std::uint32_t>(i + 1), 2);
            desc += padded(v.name, 8);
            desc += padded(convert::package_text_to_sas(label_text(v.label, 40)), 40);
            desc += std::string(8, ' ');  // format name
            put_big(desc, 0, 2);          // its width, decimals, justification, fill
            put_big(desc, 0, 2);
            put_big(desc, 0, 2);
            desc += std::string(2, '\0');
            desc += std::string(8, ' ');  // informat name
            put_big(desc, 0, 2);
            put_big(desc, 0, 2);
            put_big(desc, pos, 4);
            desc += std::string(52, '\0');
            pos += length;
        }
        records(desc);
        header("OBS", std::string(30, '0'));
        return ok_;
    }

    bool add(std::span<const float> values) override {
        for (std::size_t i = 0; i < vars_.size(); ++i) {
            const float x = i < values.size() ? values[i] : m_;
            if (vars_[i].text) {
                missing_texts_[i] += x == m_;
                data_ += convert::package_text_to_sas(without_controls(four_chars(x, m_), lost_[i]), &lost_[i]);
            } else if (is_missing(x, m_)) {
                const bool beyond = std::fabs(x) == 2 * m_;
                beyond_[i] += beyond;
                data_ += !beyond ? '.' : x > 0 ? convert::kSasAbove : convert::kSasBelow;
                data_ += std::string(7, '\0');
            } else {
                const auto b = ieee_to_ibm(convert::single_as_double(x));
                data_.append(reinterpret_cast<const char*>(b.data()), b.size());
            }
        }
        const std::size_t whole = data_.size() / 80 * 80;
        if (whole > 0) {
            ok_ = ok_ && sink_(std::string_view(data_).substr(0, whole));
            data_.erase(0, whole);
        }
        return ok_;
    }

    bool finish() override {
        records(std::exchange(data_, {}));
        return ok_;
    }

private:
    void record(const std::string& r) { ok_ = ok_ && sink_(padded(r, 80)); }
    // Bytes filled with blanks to whole records.
    void records(std::string bytes) {
        if (bytes.empty()) return;
        bytes.resize((bytes.size() + 79) / 80 * 80, ' ');
        ok_ = ok_ && sink_(bytes);
    }

    ByteSink sink_;
    float m_;
    std::vector<OutVariable> vars_;
    std::string data_;
    std::string member_;
    bool ok_ = true;
};

}  // namespace

std::array<std::uint8_t, 8> ieee_to_ibm(double v) {
    std::array<std::uint8_t, 8> out{};
    // Zero keeps its sign.
    if (v == 0 && std::signbit(v)) out[0] = 0x80;
    if (v == 0 || !std::isfinite(v)) return out;
    const std::uint8_t sign = v < 0 ? 0x80 : 0;
    int e = 0;
    const double m = std::frexp(std::fabs(v), &e);  // |v| = m 2^e, m in [0.5, 1)
    // A power of 16: the fraction m 2^(e - 4q) lies in [1/16, 1).
    int q = static_cast<int>(std::floor((e + 3) / 4.0));
    auto frac = static_cast<std::uint64_t>(std::llround(std::ldexp(m, e - 4 * q + 56)));
    if (frac >= (std::uint64_t{1} << 56)) {
        ++q;
        frac >>= 4;
    }
    if (q + 64 > 127) {
        q = 63;
        frac = (std::uint64_t{1} << 56) - 1;  // the largest the form holds
    }
    if (q + 64 < 0) return out;  // below the smallest: 0
    out[0] = static_cast<std::uint8_t>(sign | (q + 64));
    for (int i = 7; i >= 1; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(frac & 0xFF);
        frac >>= 8;
    }
    return out;
}

std::string base30(double v) { return convert::spss_number_text(v); }

namespace {

// Words SPSS keeps for itself: no variable may be named so.
bool spss_reserved(std::string_view n) {
    static constexpr std::string_view kWords[] = {"ALL", "AND", "BY",  "EQ", "GE", "GT",  "LE",
                                                  "LT",  "NE",  "NOT", "OR", "TO", "WITH"};
    return std::find(std::begin(kWords), std::end(kWords), n) != std::end(kWords);
}

bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Whether c may stand after the first character of a name of the form.
bool name_char(unsigned char c, OutsideForm form) {
    if (is_upper(c) || is_digit(c) || c == '_') return true;
    return form == OutsideForm::spss && c == '.';
}

// The name as the form takes it, before names are made different: upper
// case; a character the form does not take becomes "_", and those at the
// end go (and, for SPSS, a "." or "_" at the end); a name that does not
// begin as the form wants (SPSS: a letter; SAS: a letter or "_"), or that
// SPSS keeps for itself, gets a "V" in front; at most 8 characters.
std::string form_name(std::string_view given, OutsideForm form) {
    std::string n;
    std::size_t kept = 0;
    for (const char ch : given) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        const bool fits = name_char(c, form);
        n += fits ? static_cast<char>(c) : '_';
        if (fits) kept = n.size();
    }
    n.resize(kept);
    // Cut to 8 and, for SPSS, without its "." and "_" at the end: the name
    // is then looked at as it will stand.
    const auto cut = [form](std::string& name) {
        name.resize(std::min<std::size_t>(name.size(), 8));
        if (form == OutsideForm::spss)
            while (!name.empty() && (name.back() == '.' || name.back() == '_')) name.pop_back();
    };
    cut(n);
    const bool starts =
        !n.empty() && (is_upper(static_cast<unsigned char>(n[0])) || (form == OutsideForm::sas && n[0] == '_'));
    if (!starts || (form == OutsideForm::spss && spss_reserved(n))) {
        n = "V" + n;
        cut(n);
    }
    return n;
}

}  // namespace

std::vector<std::string> outside_names(std::span<const std::string> names, std::vector<std::string>& changed,
                                       OutsideForm form) {
    std::vector<std::string> out;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string given = names[i];
        given.resize(kit::trim_right(given).size());
        const std::string base = form_name(given, form);
        std::string n = base;
        // A name already taken gets a number at its end: 2, 3, ...
        for (int k = 2; taken.count(n) > 0; ++k) {
            const std::string tail = std::to_string(k);
            n = base.substr(0, std::min<std::size_t>(base.size(), 8 - tail.size())) + tail;
        }
        taken.insert(n);
        if (n != given)
            changed.push_back("VARIABLE " + kit::shown_text(given, kit::TextSet::pc) + " IS WRITTEN AS " + n + ".");
        out.push_back(n);
    }
    return out;
}

std::unique_ptr<OutsideWriter> make_spss_writer(ByteSink sink, float missing) {
    return std::make_unique<SpssWriter>(std::move(sink), missing);
}

std::unique_ptr<OutsideWriter> make_sas_writer(ByteSink sink, float missing, std::string member) {
    return std::make_unique<SasWriter>(std::move(sink), missing, std::move(member));
}

}  // namespace zolm::dm
