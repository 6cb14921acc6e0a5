#include "dataentry/store/kiport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/rewrite.h"

namespace zolm::ki {

namespace {

constexpr const char* kEol = "\r\n";

std::string right(std::string_view s, std::size_t w) {
    return s.size() >= w ? std::string(s) : std::string(w - s.size(), ' ') + std::string(s);
}
std::string left(std::string_view s, std::size_t w) {
    std::string t(s.substr(0, w));
    return t + std::string(w - t.size(), ' ');
}
std::string i4(long v) { return right(std::to_string(v), 4); }

// Numeric widths from the limits and decimals of the type block.
struct NumWidth {
    int w, d, W, D;
};
NumWidth numeric_width(const Variable& v) {
    const double m = std::max(v.maximum, std::fabs(v.minimum));
    int k = 0;
    while (k < 300 && !(std::pow(10.0, k) > m)) ++k;
    const int d = v.decimals > 0 ? std::min(v.decimals, 9) : 0;
    // A two-digit field width holds every limit a port file can state.
    const int w = std::min(k + 1 + (v.decimals > 0 ? d + 1 : 0), 99);
    return {w, d, std::max(w, 10), std::max(d, 1)};
}

// The words of a category item, separated by blanks, "=" or ":".
std::vector<std::string> item_words(std::string_view item) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : item) {
        if (c == ' ' || c == '=' || c == ':') {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// A whole number at the start of a text (after blanks), 0 when there is none.
long whole(std::string_view s) {
    std::size_t at = s.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    bool neg = false;
    if (s[at] == '-' || s[at] == '+') neg = s[at++] == '-';
    long v = 0;
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9' && v < 100000000; ++at) v = v * 10 + (s[at] - '0');
    return neg ? -v : v;
}

// The code of an item for a case: the second piece split at ":" and "=".
long case_code(std::string_view item) {
    const auto at = item.find_first_of(":=");
    if (at == std::string_view::npos) return 0;
    const auto rest = item.substr(at + 1);
    return whole(rest.substr(0, rest.find_first_of(":=")));
}

std::vector<std::string> non_blank(const std::vector<std::string>& items) {
    std::vector<std::string> out;
    for (const auto& it : items)
        if (it.find_first_not_of(' ') != std::string::npos) out.push_back(it);
    return out;
}

// A value in E notation with five decimals, 12 characters.
std::string e12(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "% .5E", v);
    return right(buf, 12);
}

// A number right-justified in its field with d decimals; a value the
// field cannot hold goes in exponent form of the same width, so the line
// keeps its columns.
std::string fixed(double v, int W, int D) {
    char buf[400];
    if (!std::isfinite(v)) return std::string(static_cast<std::size_t>(W), '*');
    std::snprintf(buf, sizeof buf, "% *.*f", W, D, v);
    if (static_cast<int>(std::string_view(buf).size()) <= W) return buf;
    for (int p = W - 7; p >= 0; --p) {
        std::snprintf(buf, sizeof buf, "% *.*E", W, p, v);
        if (static_cast<int>(std::string_view(buf).size()) <= W) return buf;
    }
    return std::string(static_cast<std::size_t>(W), '*');
}

// The fewest decimals, from d up to 9, that give x back when it is
// written and read again; 9 when none does.
int decimals_for(double x, int d) {
    char buf[400];
    for (; d < 9; ++d) {
        std::snprintf(buf, sizeof buf, "%.*f", d, x);
        if (std::strtod(buf, nullptr) == x) return d;
    }
    return 9;
}

// Widest field a number may take in fixed form while the print width is
// worked out; a value that needs more is given the exponent form's width.
constexpr int kWidestFixed = 40;
constexpr int kExponentField = 24;  // " -1.234567890123456E+300"

// The widest field the package's programs read with a format item, and
// the exponent form a number goes into when its fixed form would be wider
// or would not give it back: "E16.9", ten significant digits.
constexpr int kWidestRead = 20;
constexpr int kEField = 16;  // "-1.234567890E+21"
constexpr int kEDecimals = 9;

// A value written in the exponent form of width W: as many decimals as fit.
std::string exponent(double v, int W) {
    char buf[64];
    if (!std::isfinite(v)) return std::string(static_cast<std::size_t>(W), '*');
    for (int p = kEDecimals; p >= 0; --p) {
        std::snprintf(buf, sizeof buf, "% *.*E", W, p, v);
        if (static_cast<int>(std::string_view(buf).size()) <= W) return buf;
    }
    return std::string(static_cast<std::size_t>(W), '*');
}

// Whether x written in the fixed form of the field is read back as the
// same single-precision value, as the package's programs keep it.
bool fixed_gives_back(double x, int W, int D) {
    const std::string f = fixed(x, W, D);
    return f.find_first_of("E*") == std::string::npos &&
           static_cast<float>(std::strtod(f.c_str(), nullptr)) == static_cast<float>(x);
}

// A field the other programs cannot read (wider than they take) or that
// loses a value goes into the exponent form. The print width stays.
void fit(PortVar& o, const std::vector<double>& values) {
    bool e = o.field > kWidestRead;
    for (double x : values)
        if (!e && std::isfinite(x)) e = !fixed_gives_back(x, o.field, o.decimals);
    if (!e) return;
    o.field = kEField;
    o.decimals = kEDecimals;
    o.exponent = true;
    o.item = "E" + std::to_string(kEField) + "." + std::to_string(kEDecimals);
}

// A numeric or category field made wide enough, and given the decimals,
// for every value the cases hold: the width from the variable's limits is
// too narrow for a value beyond them (none stated), and its decimals for a
// value keyed with more.
void widen(PortVar& o, const std::vector<double>& values) {
    int d = o.decimals;
    for (double x : values)
        if (std::isfinite(x)) d = std::max(d, decimals_for(x, o.decimals));
    int w = o.field;
    char buf[400];
    for (double x : values) {
        if (!std::isfinite(x)) continue;
        std::snprintf(buf, sizeof buf, "% .*f", d, x);
        w = std::max(w, static_cast<int>(std::string_view(buf).size()));
    }
    if (w > kWidestFixed) {
        w = std::max(o.field, kExponentField);
        d = o.decimals;
    }
    if (w == o.field && d == o.decimals) return;
    // The print width and decimals follow the field's where it grew.
    const int print_d = d > o.decimals ? d : o.width_code % 10;
    o.width_code = std::max(o.width_code / 10, w) * 10 + print_d;
    o.field = w;
    o.decimals = d;
    char item[16];
    std::snprintf(item, sizeof item, "F%02d.%d", w, d);
    o.item = item;
}

// Lines of fields, a line break before a field that would pass column 80.
class Lines {
public:
    explicit Lines(std::string& out, std::size_t indent = 0) : out_(out), indent_(indent) {}
    void field(std::string_view f) {
        if (col_ > indent_ && col_ + f.size() > 80) {
            out_ += kEol;
            out_ += std::string(indent_, ' ');
            col_ = indent_;
        }
        out_ += f;
        col_ += f.size();
    }
    void start(std::string_view lead) {
        out_ += lead;
        col_ = lead.size();
    }
    void end() { out_ += kEol; }

private:
    std::string& out_;
    std::size_t indent_;
    std::size_t col_ = 0;
};

// The fields of one case.
std::string case_fields(const DataFile& f, const std::vector<PortVar>& out, const std::string& rec) {
    std::string text;
    Lines lines(text);
    for (const auto& o : out) {
        const Variable& v = f.vars[o.var];
        const bool inside = v.slot >= 0 && static_cast<std::size_t>(v.slot + slot_size(v)) <= rec.size();
        const bool present = inside && static_cast<std::uint8_t>(rec[static_cast<std::size_t>(v.slot)]) == kSlotPresent;
        const auto value = [&](std::size_t from, std::size_t n) {
            return std::string_view(rec).substr(v.slot + 1 + from, n);
        };
        std::string field;
        switch (v.type) {
            case kNumeric:
                field = !present     ? std::string(static_cast<std::size_t>(o.field), '*')
                        : o.exponent ? exponent(slot_real(rec, v.slot), o.field)
                                     : fixed(slot_real(rec, v.slot), o.field, o.decimals);
                break;
            case kDate: {
                static constexpr std::size_t from[] = {0, 2, 4}, len[] = {2, 2, 4};
                const auto part = present ? value(from[o.part], len[o.part]) : std::string_view{};
                const bool digits =
                    !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
                field = digits ? fixed(static_cast<double>(whole(part)), 10, 1) : std::string(10, '*');
                break;
            }
            case kCategory:
                field = present ? fixed(static_cast<double>(case_code(value(0, kItemWidth))), o.field, o.decimals)
                                : std::string(static_cast<std::size_t>(o.field), '*');
                break;
            default: {
                const auto piece = static_cast<std::size_t>(o.part) * 4;
                const auto n = std::min<std::size_t>(4, static_cast<std::size_t>(v.length) - piece);
                field =
                    "      " + (present ? left(styled_text(v, std::string(value(piece, n))), 4) : std::string("****"));
            }
        }
        lines.field(field);
    }
    lines.end();
    return text;
}

}  // namespace

std::string unique_name(std::string name, UsedNames& used) {
    const std::string base = name;
    int& k = used.next[base];
    while (used.names.contains(name)) {
        const std::string n = std::to_string(++k);
        name = base.substr(0, n.size() < 8 ? std::min(base.size(), 8 - n.size()) : 0) + n;
    }
    used.names.insert(name);
    return name;
}

std::string splitpath(std::string_view name) {
    const auto sep = name.find_last_of("\\/:");
    std::string_view base = sep == std::string_view::npos ? name : name.substr(sep + 1);
    base = base.substr(0, base.find('.'));
    return std::string(kit::trim(base.substr(0, 8)));
}

std::vector<PortVar> port_variables(const DataFile& f) {
    std::vector<PortVar> out;
    UsedNames used;
    for (std::size_t i = 0; i < f.vars.size(); ++i) {
        const Variable& v = f.vars[i];
        const std::string name = std::string(kit::trim(v.name));
        switch (v.type) {
            case kNumeric: {
                const NumWidth nw = numeric_width(v);
                char item[16];
                std::snprintf(item, sizeof item, "F%02d.%d", nw.W, nw.D);
                out.push_back({unique_name(name.substr(0, 8), used), 10 * nw.w + nw.d, item, nw.W, i, 0, nw.D});
                break;
            }
            case kDate: {
                const std::string base = name.substr(0, 7);
                // The year has four digits: its print format is width 4.
                for (int p = 0; p < 3; ++p)
                    out.push_back({unique_name(base + "mdy"[p], used), p == 2 ? 40 : 20, "F10.1", 10, i, p});
                break;
            }
            case kCategory:
                out.push_back({unique_name(name.substr(0, 8), used), 20, "F10.1", 10, i, 0, 1});
                break;
            default: {
                const std::string stem = std::string(kit::trim(name.substr(0, 5)));
                const int pieces = (v.length + 3) / 4;
                for (int p = 0; p < pieces; ++p) {
                    const int r = std::min(4, v.length - 4 * p);
                    // Beyond the letters of the alphabet the name takes a number.
                    const std::string suffix =
                        p < 26 ? std::string(1, static_cast<char>('a' + p)) : std::to_string(p + 1);
                    out.push_back({unique_name(stem + suffix, used), -10 * r, "6X,A4", 10, i, p});
                }
            }
        }
    }
    return out;
}

kit::Result<std::string> port_text(const DataFile& f, CaseStore* store, const CaseFilter& filter,
                                   const kit::DateTime& when) {
    std::string out;
    std::vector<PortVar> vars = port_variables(f);
    // The values of the cases written decide the widths of their fields.
    if (store) {
        std::vector<std::vector<double>> values(vars.size());
        std::string rec;
        const std::int64_t keep = store->current();
        for (std::int64_t c = 1; c <= store->count(); ++c) {
            if (store->isread(c, rec) < 0) return kit::Status::failure(store->message());
            if (filter && !filter(c, rec)) continue;
            for (std::size_t j = 0; j < vars.size(); ++j) {
                const Variable& v = f.vars[vars[j].var];
                if ((v.type != kNumeric && v.type != kCategory) || v.slot < 0 ||
                    static_cast<std::size_t>(v.slot + slot_size(v)) > rec.size() ||
                    static_cast<std::uint8_t>(rec[static_cast<std::size_t>(v.slot)]) != kSlotPresent)
                    continue;
                values[j].push_back(v.type == kNumeric ? slot_real(rec, v.slot)
                                                       : static_cast<double>(case_code(
                                                             std::string_view(rec).substr(v.slot + 1, kItemWidth))));
            }
        }
        if (keep > 0) store->isread(keep, rec);
        for (std::size_t j = 0; j < vars.size(); ++j) {
            if (!values[j].empty()) widen(vars[j], values[j]);
            fit(vars[j], values[j]);
        }
    } else {
        for (auto& o : vars) fit(o, {});
    }
    const auto n = static_cast<long>(vars.size());
    if (n > 9999) return kit::Status::failure("The data file has too many variables for a port file.");
    std::vector<std::size_t> cats;
    for (std::size_t i = 0; i < f.vars.size(); ++i)
        if (f.vars[i].type == kCategory) cats.push_back(i);
    const int kind = cats.empty() ? 3 : 4;

    // The format text, and its length in 4-character words as written.
    std::vector<std::string> fmt_lines{"("};
    std::size_t data_col = 0;
    for (std::size_t j = 0; j < vars.size(); ++j) {
        const auto& o = vars[j];
        if (j > 0) {
            const bool fits = data_col + static_cast<std::size_t>(o.field) <= 80;
            fmt_lines.back() += fits ? "," : "/";
            data_col = fits ? data_col : 0;
            if (fmt_lines.back().size() + o.item.size() + 1 > 80) fmt_lines.emplace_back();
        }
        fmt_lines.back() += o.item;
        data_col += static_cast<std::size_t>(o.field);
    }
    fmt_lines.back() += ")";
    const long words =
        20 * static_cast<long>(fmt_lines.size() - 1) + static_cast<long>((fmt_lines.back().size() + 3) / 4);

    char date[16], time[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", when.month % 100, when.day % 100, when.year % 100);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", when.hour % 100, when.minute % 100, when.second % 100);
    const std::string code = splitpath(f.name);
    out += i4(kind) + i4(n) + left(code, 8) + "DATA    " + "     " + right(date, 15) + "     " + right(time, 15) +
           i4(0) + i4(0) + i4(words) + i4(4) + kEol;

    Lines index(out);
    index.field(i4(kind));
    for (long j = 1; j <= n; ++j) index.field(i4(j));
    index.end();
    Lines names(out);
    for (const auto& o : vars) names.field(left(o.name, 8));
    names.end();

    if (kind == 4) {
        long total = 0;
        for (auto c : cats) total += static_cast<long>(non_blank(f.vars[c].items).size()) + 2;
        out += i4(4) + i4(total) + i4(n) + kEol;
        std::vector<long> pointer;
        long at = 3;
        for (const auto& o : vars) {
            if (f.vars[o.var].type == kCategory) {
                pointer.push_back(at);
                at += static_cast<long>(non_blank(f.vars[o.var].items).size()) + 2;
            } else {
                pointer.push_back(0);
            }
        }
        Lines ptr(out);
        ptr.field(i4(4));
        for (int twice = 0; twice < 2; ++twice)
            for (long p : pointer) ptr.field(i4(p));
        ptr.end();
        Lines values(out, 8);
        values.start("        ");
        Lines labels(out);
        std::string label_text;
        Lines label_lines(label_text);
        for (auto c : cats) {
            const auto items = non_blank(f.vars[c].items);
            values.field(e12(static_cast<double>(c + 1)));
            values.field(e12(-static_cast<double>(items.size())));
            label_lines.field(right(std::to_string(c + 1), 8));
            label_lines.field(right(std::to_string(items.size()), 8));
            for (const auto& it : items) {
                const auto w = item_words(it);
                values.field(e12(static_cast<double>(w.size() > 1 ? whole(w[1]) : 0)));
                label_lines.field(left(w.empty() ? "" : w[0], 8));
            }
        }
        values.end();
        label_lines.end();
        out += label_text;
    }

    out += i4(5) + i4(1) + i4(0) + i4(4 * n) + kEol;
    // The print formats, after the block's type word as the package's readers take them.
    Lines widths(out);
    widths.field(i4(5));
    for (const auto& o : vars) widths.field(i4(o.width_code));
    widths.end();
    out += i4(0) + i4(0) + i4(0) + i4(0) + kEol;
    for (const auto& line : fmt_lines) out += line + kEol;

    if (!store) return out;
    const std::int64_t keep = store->current();
    std::string rec;
    for (std::int64_t c = 1; c <= store->count(); ++c) {
        if (store->isread(c, rec) < 0) return kit::Status::failure(store->message());
        if (filter && !filter(c, rec)) continue;
        out += case_fields(f, vars, rec);
    }
    if (keep > 0) store->isread(keep, rec);
    return out;
}

kit::Result<std::string> putport(const DataFile& f, CaseStore* store, const std::string& name, const CaseFilter& filter,
                                 const kit::DateTime& when) {
    const kit::Result<std::string> text = port_text(f, store, filter, when);
    if (!text) return text.status();
    // The new file goes beside the old one and replaces it only when complete.
    kit::SafeRewrite out;
    if (auto s = out.begin(name, kit::FileKind::portable_file); !s)
        return kit::Status::failure("Error in opening save file: " + s.message);
    kit::Status s = out.file().write(*text)
                        ? out.commit()
                        : kit::Status::failure(kit::system_message("Cannot write", out.target(), out.file().error()));
    if (!s) return kit::Status::failure("Operation canceled, please check disk space. " + s.message + ".");
    return splitpath(f.name);
}

}  // namespace zolm::ki
