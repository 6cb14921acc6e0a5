#include "convert/portwrite/portwrite.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include <sys/stat.h>

#include "convert/portwrite/narrowed.h"
#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/rewrite.h"

namespace zolm::convert {

namespace {

// A note quotes the first 40 characters of a source's text, its control
// characters shown (kit::shown_text).
constexpr std::size_t kQuoted = 40;

// The widest number field the rule gives before decimals are given up.
constexpr std::int32_t kNumberWidth = kPortNumberWidth;

// What a path stands for on disk (its device, inode, size and time of its
// last write); empty when nothing is there.
std::string disk_state(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// How a rewrite of a target began: the file it stands for, whether that
// is written straight through (a device or FIFO), and its state then.
struct Begun {
    std::string path;
    bool direct = false;
    std::string before;
};

// The message of a write of target that failed for reason, once the new
// file is gone: what became of the target, as it stands on disk now
// against its state when the write began. A device or FIFO written
// straight through has what reached it; nothing more is said.
std::string write_failure(const std::string& target, const std::string& reason, const Begun& begun) {
    std::string text = "Error: \"" + target + "\" could not be written: " + reason + ".";
    if (begun.direct || begun.path.empty()) return text;
    const std::string& before = begun.before;
    const std::string now = disk_state(begun.path);
    if (before.empty() && now.empty()) text += " No target " + target + " is made.";
    else if (!before.empty() && now == before) text += " The target " + target + " is left as it was.";
    return text;
}

std::string printed(const char* format, double v) {
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, format, v);
    return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
}

// A text that stands for a missing value: "*" alone before a blank or the
// end. A blank or empty text is a blank text (a sheet's or a database's is
// made missing before, where the source says so).
bool missing_text(std::string_view t) {
    const auto at = t.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    return t[at] == '*' && (at + 1 == t.size() || t[at + 1] == ' ');
}

bool has_control(std::string_view t) { return std::any_of(t.begin(), t.end(), is_control); }
bool has_text_control(std::string_view t) { return std::any_of(t.begin(), t.end(), is_text_control); }

std::string with_crlf(std::string_view lf) {
    std::string out;
    for (const char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The header's label: the date "MM/DD/YY", the time right-justified in 24
// columns and 8 blanks.
std::array<char, 40> stamp(const std::tm* now) {
    std::array<char, 40> label;
    label.fill(' ');
    if (!now) return label;
    char date[16], time[16];
    if (std::strftime(date, sizeof date, "%m/%d/%y", now) == 8) std::copy_n(date, 8, label.begin());
    if (std::strftime(time, sizeof time, "%H:%M:%S", now) == 8) std::copy_n(time, 8, label.begin() + 24);
    return label;
}

}  // namespace

bool is_conversion_stamp(std::string_view label) {
    const auto digits = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = at; i < at + n; ++i)
            if (label[i] < '0' || label[i] > '9') return false;
        return true;
    };
    const auto blanks = [&](std::size_t at, std::size_t n) {
        return label.substr(at, n).find_first_not_of(' ') == std::string_view::npos;
    };
    if (label.size() != 40) return false;
    const bool date = digits(0, 2) && label[2] == '/' && digits(3, 2) && label[5] == '/' && digits(6, 2);
    const bool time = digits(24, 2) && label[26] == ':' && digits(27, 2) && label[29] == ':' && digits(30, 2);
    return date && time && blanks(8, 16) && blanks(32, 8);
}

void unique_port_names(std::vector<std::string>& names) {
    const auto cut = [](std::string n) {
        n = n.substr(0, 8);
        n.resize(kit::trim_right(n).size());
        return n;
    };
    std::set<std::string> given, used;
    for (const std::string& n : names) given.insert(cut(n));
    for (std::string& n : names) {
        n = cut(n);
        if (used.insert(n).second) continue;
        for (int k = 2;; ++k) {
            const std::string number = std::to_string(k);
            std::string other = n.substr(0, 8 - number.size()) + number;
            if (given.count(other) == 0 && used.insert(other).second) {
                n = std::move(other);
                break;
            }
        }
    }
}

std::int32_t PortColumn::field_width() const {
    std::int32_t w = 0;
    for (std::size_t i = 1; i < descriptor.size() && descriptor[i] >= '0' && descriptor[i] <= '9'; ++i)
        w = w * 10 + (descriptor[i] - '0');
    return w;
}

std::int32_t PortColumn::format_code() const {
    if (print != 0) return print;
    if (descriptor[0] == 'E') return 10 * std::min(width + decimals + 1, 99) + std::min(decimals, 9);
    const auto point = descriptor.find('.');
    const std::int32_t d = point == std::string::npos ? 0 : std::atoi(descriptor.c_str() + point + 1);
    return is_text() ? -10 * field_width() : 10 * field_width() + d;
}

namespace {

// The decimals of the shortest fixed form of v with at most `most`
// significant digits that reads back as v (`single`: as the same single-
// precision value).
std::int32_t shortest_decimals(double v, bool single, int most) {
    char b[64];
    for (int p = 1; p <= most; ++p) {
        std::snprintf(b, sizeof b, "%.*e", p - 1, v);
        const double back = std::strtod(b, nullptr);
        const bool same = single ? static_cast<float>(back) == static_cast<float>(v) : back == v;
        if (p < most && !same) continue;
        // d.ddde+X: the significant digits without trailing zeros, and the
        // power of ten of the first.
        const char* e = std::strchr(b, 'e');
        const int exp10 = std::atoi(e + 1);
        std::string digits(b, static_cast<std::size_t>(e - b));
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
        const auto last = digits.find_last_not_of('0');
        const int significant = last == std::string::npos ? 1 : static_cast<int>(last) + 1;
        return std::max(0, significant - 1 - exp10);
    }
    return 0;
}

// The decimals a number needs to keep every digit of the package's
// single-precision value.
std::int32_t needed_decimals(double v) { return shortest_decimals(v, true, 9); }
// The decimals that give the source's own value back: those of its
// shortest form that reads back as the same double.
std::int32_t own_decimals(double v) {
    if (!std::isfinite(v)) return 0;
    char b[64];
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific);
    // d.ddde+X: the significant digits and the power of ten of the first.
    const std::string_view t(b, static_cast<std::size_t>(r.ptr - b));
    const auto e = t.find('e');
    if (r.ec != std::errc() || e == std::string_view::npos) return 0;
    int exp10 = 0;
    std::from_chars(t.data() + e + (t[e + 1] == '+' ? 2 : 1), t.data() + t.size(), exp10);
    std::size_t significant = 0;
    for (std::size_t i = 0; i < e; ++i) significant += t[i] >= '0' && t[i] <= '9';
    return std::max(0, static_cast<int>(significant) - 1 - exp10);
}

constexpr const char* kExponent = "E16.9";
// The most decimals of an F field: the print-format item 10 w + d holds
// one digit of them.
constexpr std::int32_t kMostDecimals = 9;

// What the package makes of a number.
enum class Held { value, missing, zero };
Held package_value(double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return Held::missing;
    if (std::fabs(static_cast<float>(v)) >= kPackageMissing) return Held::missing;
    if (v != 0 && std::fabs(v) < std::numeric_limits<float>::min()) return Held::zero;
    return Held::value;
}

std::string name8_text(const Name8& n) {
    std::string s(n.begin(), n.end());
    s.resize(kit::trim_right(s).size());
    return s;
}

std::string shown_value(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.8G", v);
    return b;
}

}  // namespace

void measure_cell(PortColumn& col, const PortCell& cell) {
    if (cell.kind == PortCell::Kind::number) {
        // A number that is written missing or 0 does not widen its column.
        if (package_value(cell.number) != Held::value) return;
        const bool exponent = col.descriptor == kExponent;
        const std::string s = printed("%f", cell.number);
        const auto point = s.find('.');
        const auto before = static_cast<std::int32_t>(point == std::string::npos ? s.size() : point);
        const auto after = static_cast<std::int32_t>(point == std::string::npos ? 0 : s.size() - point - 1);
        col.width = std::max(col.width, before);
        col.needed = std::max(col.needed, needed_decimals(cell.number));
        col.own = std::max(col.own, own_decimals(cell.number));
        // The source's own digits as far as the print format holds them.
        col.decimals = std::max({col.decimals, after, col.needed, std::min(col.own, kMostDecimals)});
        std::int32_t total = col.width + col.decimals + 1;
        // Decimals beyond those the package's values need give way to the
        // widest field; where that is not enough, E keeps every digit.
        if (!exponent && total > kNumberWidth && total - kNumberWidth <= col.decimals - col.needed) {
            col.decimals -= total - kNumberWidth;
            total = kNumberWidth;
        }
        col.descriptor = exponent || total > kNumberWidth || col.decimals > kMostDecimals
                             ? kExponent
                             : "F" + std::to_string(total) + "." + std::to_string(col.decimals);
        return;
    }
    if (cell.kind == PortCell::Kind::text) {
        if (!col.is_text() && col.descriptor != "F1.0") return;
        const auto at = cell.text.find_first_not_of(' ');
        if (at == std::string::npos) {
            // A blank text keeps its column a text column.
            col.descriptor = "A" + std::to_string(col.width);
            return;
        }
        if (cell.text[at] == '*') return;
        const auto w =
            std::min<std::int32_t>(std::max<std::int32_t>(col.width, static_cast<std::int32_t>(cell.text.size())), 4);
        col.descriptor = "A" + std::to_string(w);
        col.width = w;
    }
}

std::string cell_field(const PortColumn& col, const PortCell& cell) {
    const std::string missing(static_cast<std::size_t>(col.field_width()), '*');
    // The codes above the maximum and below the minimum (2M and -2M) fit
    // an E field only; elsewhere they are missing.
    const bool code = cell.kind == PortCell::Kind::empty && cell.beyond != 0;
    if ((code || cell.kind == PortCell::Kind::number) && col.descriptor[0] == 'E' && std::isfinite(cell.number)) {
        const auto point = col.descriptor.find('.');
        const int d = point == std::string::npos ? 1 : std::max(1, std::atoi(col.descriptor.c_str() + point + 1));
        const double v = code ? 2.0 * cell.beyond * kPackageMissing : cell.number;
        const std::string f =
            printed(("%" + std::to_string(col.field_width()) + "." + std::to_string(d - 1) + "E").c_str(), v);
        return f.size() == missing.size() ? f : missing;
    }
    if (cell.kind == PortCell::Kind::number && !col.is_text() && std::isfinite(cell.number)) {
        // The digits the value holds, the decimals filled with zeros: never
        // the binary double's noise beyond its shortest form.
        const auto point = col.descriptor.find('.');
        const int d = point == std::string::npos ? 0 : std::atoi(col.descriptor.c_str() + point + 1);
        const int p = std::min(d, own_decimals(cell.number));
        char b[400];
        const int n = std::snprintf(b, sizeof b, "%.*f", p, cell.number);
        if (n < 0 || n >= static_cast<int>(sizeof b)) return missing;
        std::string f(b, static_cast<std::size_t>(n));
        if (p == 0 && d > 0) f += '.';
        f.append(static_cast<std::size_t>(d - p), '0');
        if (f.size() > missing.size()) return missing;
        return std::string(missing.size() - f.size(), ' ') + f;
    }
    if (cell.kind == PortCell::Kind::text && col.is_text() && !missing_text(cell.text)) {
        std::string t = cell.text.substr(0, 4);
        std::replace_if(t.begin(), t.end(), is_text_control, '?');
        t.resize(static_cast<std::size_t>(col.width), ' ');
        return t;
    }
    return missing;
}

std::string port_name(const PortColumn& col, const PortCell* cell, std::size_t c) {
    std::string n;
    if (cell && cell->kind == PortCell::Kind::text) n = cell->text;
    if (cell && cell->kind == PortCell::Kind::number) n = cell_field(col, *cell);
    n = std::string(kit::trim(n));
    if (n.substr(0, 8).find_first_not_of("* ") == std::string::npos) n = "X(" + std::to_string(c + 1) + ")";
    return n;
}

std::string port_format(std::span<const PortColumn> cols) {
    std::string text = "(";
    std::int32_t run = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const std::int32_t w = cols[i].field_width();
        if (i > 0) {
            const bool full = run + w > kPortLine;
            text += full ? '/' : ',';
            if (full) run = 0;
        }
        text += cols[i].descriptor;
        run += w;
    }
    text += ')';
    text.resize((text.size() + 3) / 4 * 4, ' ');
    return text;
}

int WritePortFile(PortSource& source, const std::string& target, std::string_view code, std::string& message,
                  const std::tm* now, Progress* progress, std::vector<std::string>* notes) {
    Progress quiet;
    Progress& shown = progress ? *progress : quiet;
    source.set_progress(&shown);
    std::vector<PortColumn> cols;
    std::vector<std::string> names;
    if (const int r = source.describe(cols, names, message); r != 1) return r;
    // A control character of a name is written "_".
    std::vector<std::string> name_notes;
    for (std::size_t c = 0; c < names.size(); ++c) {
        if (!has_control(names[c])) continue;
        std::string n = names[c];
        std::replace_if(n.begin(), n.end(), is_control, '_');
        name_notes.push_back("COLUMN " + std::to_string(c + 1) + ": THE NAME \"" +
                             kit::shown_text(names[c], kit::TextSet::pc, kQuoted) +
                             "\" HOLDS CONTROL CHARACTERS: EACH IS WRITTEN AS \"_\".");
        names[c] = std::move(n);
    }
    // A name cut to its 8 characters, or made different from another
    // column's, is noted.
    const std::vector<std::string> given = names;
    unique_port_names(names);
    for (std::size_t c = 0; c < names.size(); ++c) {
        std::string was = given[c];
        was.resize(kit::trim_right(was).size());
        if (names[c] == was) continue;
        std::string first8 = was.substr(0, 8);
        first8.resize(kit::trim_right(first8).size());
        const char* why = was.size() <= 8      ? "ANOTHER COLUMN HAS THE NAME"
                          : names[c] == first8 ? "A NAME HOLDS 8 CHARACTERS"
                                               : "A NAME HOLDS 8 CHARACTERS, AND ANOTHER COLUMN HAS THE FIRST 8";
        name_notes.push_back("COLUMN " + std::to_string(c + 1) + ": THE NAME \"" +
                             kit::shown_text(was, kit::TextSet::pc, kQuoted) + "\" IS WRITTEN AS " + names[c] + ": " +
                             why + ".");
    }
    for (std::size_t c = 0; c < names.size(); ++c) {
        show_status(shown, "Processing2 (0," + std::to_string(c) + ")");
        if (shown.escape()) {
            message = kConversionAbort;
            return -1;
        }
    }
    if (cols.empty() || cols.size() > static_cast<std::size_t>(kPortMaxColumns)) {
        message = "Error: the portable file takes 1 to 256 columns, not " + std::to_string(cols.size()) + ".";
        return -1;
    }
    // The description, as the package's own writer lays it out.
    cases::DataSet d;
    d.kind = 3;
    d.values = static_cast<std::int32_t>(cols.size());
    std::copy_n(std::string(code).append(8, ' ').begin(), 8, d.code.begin());
    d.content = name8("DATA");
    d.label = stamp(now);
    if (const std::optional<std::string> label = source.label()) {
        d.label.fill(' ');
        std::copy_n(label->begin(), std::min(label->size(), d.label.size()), d.label.begin());
    }
    for (std::size_t i = 0; i < cols.size(); ++i) {
        d.numbers.push_back(static_cast<std::int32_t>(i + 1));
        d.names.push_back(name8(i < names.size() ? names[i] : "X(" + std::to_string(i + 1) + ")"));
        d.formats.push_back(cols[i].format_code());
    }
    d.format = port_format(cols);
    d.format_words = static_cast<std::int32_t>(d.format.size() / 4);
    d.chars_per_word = 4;
    kit::MemorySource head;
    cases::ByteChannel channel(head, false);
    if (cases::write_portable_description(channel, d) != 0 || cases::write_format_text(channel, d.format) != 0) {
        message = "Error: the description of the portable file cannot be written.";
        return -1;
    }
    kit::SafeRewrite rw;
    if (kit::Status s = rw.begin(target, kit::FileKind::portable_file); !s) {
        message = "Error: open file \"" + target + "\" for output fail. (" + s.message + ")";
        return -8;
    }
    const Begun begun{rw.target(), rw.direct(), rw.direct() ? std::string() : disk_state(rw.target())};
    const auto& bytes = head.bytes();
    bool ok = rw.file().write(with_crlf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    std::vector<PortCell> cells;
    std::string line;
    const PortCell empty;
    int r = 0;
    // Per column: texts set missing in a numeric column, texts cut to the
    // column's characters; how many and the first case of each.
    struct Lost {
        std::size_t count = 0, first = 0;
        std::string text;
    };
    std::vector<Lost> textless(cols.size()), cut(cols.size()), controls(cols.size());
    NarrowedValues narrowed;
    NearMissingValues near_missing;
    const auto count = [](Lost& l, std::size_t row, const std::string& text) {
        if (l.count++ == 0) {
            l.first = row;
            l.text = text;
        }
    };
    for (std::size_t row = 1; ok; ++row) {
        const kit::Result<bool> got = source.next_case(cells);
        r = !got ? -1 : *got ? 1 : 0;
        if (r != 1) {
            if (!got) message = got.message();
            break;
        }
        line.clear();
        for (std::size_t i = 0; i < cols.size() && ok && r == 1; ++i) {
            show_status(shown, "Processing3 (" + std::to_string(row) + "," + std::to_string(i) + ")");
            if (shown.escape()) {
                message = kConversionAbort;
                r = -1;
                break;
            }
            PortCell cell = i < cells.size() ? cells[i] : empty;
            if (cell.kind == PortCell::Kind::number && !cols[i].is_text()) {
                const Held held = package_value(cell.number);
                const auto note = [&](const std::string& what) {
                    if (notes)
                        notes->push_back("CASE " + std::to_string(row) + ", VARIABLE " + name8_text(d.names[i]) +
                                         ": THE VALUE " + shown_value(cell.number) + what);
                };
                if (held == Held::missing &&
                    (!std::isfinite(cell.number) || std::fabs(cell.number) > std::numeric_limits<float>::max()))
                    note(" IS BEYOND THE RANGE OF THE PACKAGE'S NUMBERS AND IS SET MISSING.");
                else if (held == Held::missing && cell.number < 0)
                    note(" IS AT OR BELOW MINUS THE PACKAGE'S MISSING CODE " + shown_value(kPackageMissing) +
                         " AND IS SET MISSING.");
                else if (held == Held::missing)
                    note(" IS AT OR ABOVE THE PACKAGE'S MISSING CODE " + shown_value(kPackageMissing) +
                         " AND IS SET MISSING.");
                else if (held == Held::zero) note(" IS BELOW THE SMALLEST NUMBER OF THE PACKAGE AND IS SET TO 0.");
                if (held == Held::value && NearMissingValues::near(cell.number, kPackageMissing)) {
                    // The package reads it as its missing code.
                    near_missing.add(name8_text(d.names[i]), cell.number, static_cast<std::int64_t>(row));
                    cell = PortCell{};
                }
                if (held == Held::missing) cell = PortCell{};
                if (held == Held::zero) cell.number = 0;
            }
            // A blank text of a sheet or a database is nothing entered: the
            // missing field.
            if (source.blank_texts_missing() && cell.kind == PortCell::Kind::text &&
                cell.text.find_first_not_of(' ') == std::string::npos)
                cell = PortCell{};
            if (cell.kind == PortCell::Kind::text && !missing_text(cell.text)) {
                // Blanks after the text are not part of it; a blank text in
                // a numeric column is an empty cell.
                const std::string text(kit::trim_right(cell.text));
                if (!cols[i].is_text() && !text.empty()) count(textless[i], row, text);
                else if (text.size() > static_cast<std::size_t>(cols[i].width)) count(cut[i], row, text);
                if (cols[i].is_text() && has_text_control(text.substr(0, 4))) count(controls[i], row, text);
            }
            const std::string f = cell_field(cols[i], cell);
            if (source.note_single_digits() && cell.kind == PortCell::Kind::number && !cols[i].is_text()) {
                // The number as the file holds it, as the package's readers
                // will take it.
                const std::string_view written = kit::trim(f);
                double v = 0;
                const auto got = std::from_chars(written.data(), written.data() + written.size(), v);
                if (got.ec == std::errc() && got.ptr == written.data() + written.size() &&
                    !written_digits_kept(written))
                    narrowed.add(name8_text(d.names[i]), v, static_cast<std::int64_t>(row));
            }
            // A number wider than its column's field would be lost.
            if (cell.kind == PortCell::Kind::number && std::isfinite(cell.number) && !cols[i].is_text() &&
                f.find_first_not_of('*') == std::string::npos) {
                message = "Error: the value " + printed("%g", cell.number) + " of column " + std::to_string(i + 1) +
                          " is wider than its field " + cols[i].descriptor + ".";
                r = -1;
                break;
            }
            if (!line.empty() && f.size() + line.size() > static_cast<std::size_t>(kPortLine)) {
                ok = rw.file().write(line + "\r\n");
                line.clear();
            }
            line += f;
        }
        if (r != 1) break;
        if (ok && !line.empty()) ok = rw.file().write(line + "\r\n");
    }
    if (!ok) {
        const std::string reason = rw.file().error_text();
        rw.abandon();
        message = write_failure(target, reason, begun);
        return -1;
    }
    if (r != 0) {
        rw.abandon();
        return -1;
    }
    if (notes && narrowed.count > 0) notes->push_back(narrowed.note());
    if (notes && near_missing.count > 0) notes->push_back(near_missing.note(shown_value(kPackageMissing)));
    for (std::size_t i = 0; notes && i < cols.size(); ++i) {
        if (controls[i].count > 0)
            notes->push_back("VARIABLE " + name8_text(d.names[i]) + ": " +
                             (controls[i].count == 1
                                  ? std::string("1 TEXT HOLDING CONTROL CHARACTERS IS")
                                  : std::to_string(controls[i].count) + " TEXTS HOLDING CONTROL CHARACTERS ARE") +
                             " WRITTEN WITH \"?\" FOR EACH (FIRST: CASE " + std::to_string(controls[i].first) + ", \"" +
                             kit::shown_text(controls[i].text, kit::TextSet::pc, kQuoted) + "\").");
    }
    for (std::size_t i = 0; notes && source.note_texts() && i < cols.size(); ++i) {
        const std::string name = name8_text(d.names[i]);
        const auto times = [](std::size_t n, const char* what) {
            return n == 1 ? std::string("1 TEXT ") + what + " IS" : std::to_string(n) + " TEXTS " + what + " ARE";
        };
        if (textless[i].count > 0)
            notes->push_back("VARIABLE " + name + ": " + times(textless[i].count, "IN A NUMERIC COLUMN") +
                             " SET MISSING (FIRST: CASE " + std::to_string(textless[i].first) + ", \"" +
                             kit::shown_text(textless[i].text, kit::TextSet::pc, kQuoted) + "\").");
        if (cut[i].count > 0)
            notes->push_back(
                "VARIABLE " + name + ": " +
                times(cut[i].count, ("LONGER THAN " + std::to_string(cols[i].width) + " CHARACTERS").c_str()) +
                " CUT (FIRST: CASE " + std::to_string(cut[i].first) + ", \"" +
                kit::shown_text(cut[i].text, kit::TextSet::pc, kQuoted) + "\" BECOMES \"" +
                kit::shown_text(cut[i].text.substr(0, static_cast<std::size_t>(cols[i].width)), kit::TextSet::pc,
                                kQuoted) +
                "\").");
    }
    if (notes) notes->insert(notes->end(), name_notes.begin(), name_notes.end());
    if (notes) notes->insert(notes->end(), source.source_notes().begin(), source.source_notes().end());
    if (kit::Status s = rw.commit(); !s) {
        message = write_failure(target, s.message, begun);
        return -1;
    }
    shown.show(65, "*** Done ***");
    return 1;
}

}  // namespace zolm::convert
