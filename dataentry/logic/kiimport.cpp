#include "dataentry/logic/kiimport.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <optional>
#include <vector>

#include "dataentry/logic/kidate.h"
#include "dataentry/logic/kivalue.h"
#include "dataentry/store/kiport.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

namespace {

constexpr int kEof = std::char_traits<char>::eof();
// The smallest magnitude the package's programs read as a missing value.
constexpr double kPortMissing = 1.0e23;

// The readers of one value over the text. The text is read as every text
// file from people: UTF-8 characters become PC-set bytes, other bytes are
// PC-set bytes already.
class Values {
public:
    explicit Values(std::istream& in) : in_(in) {}
    bool ended() const { return ended_; }

    // A value ending at a separator; the separators before it are passed over.
    std::string token(std::size_t max, std::string_view separators) {
        skip(separators);
        std::string out;
        for (int c; out.size() < max && (c = peek()) != kEof &&
                    separators.find(static_cast<char>(c)) == std::string_view::npos;)
            out += static_cast<char>(get());
        return out;
    }
    // A text value: the rest of the line, at most max characters (tabs
    // become blanks), except that a missing code longer than max is read
    // whole (the export writes it so); characters read past max that are
    // not the missing code are put back for the next value.
    std::string text(std::size_t max, std::string_view missing) {
        skip(" \t\r\n");
        std::string out;
        for (int c; out.size() < std::max(max, missing.size()) && (c = peek()) != kEof && c != '\n';) {
            get();
            out += c == '\t' ? ' ' : static_cast<char>(c);
        }
        if (out.size() > max && !(!missing.empty() && out.starts_with(missing))) {
            pending_ = out.substr(max) + pending_.substr(at_);
            at_ = 0;
            ended_ = false;
            out.resize(max);
        }
        return line_end(out);
    }
    // A date of the styles written with numbers: as a text of 8, except that
    // the date ends with its third number, whose digits (a four-digit
    // year) may run past the eighth character.
    std::string date(std::size_t max) {
        skip(" \t\r\n");
        std::string out;
        int numbers = 0;
        bool in_number = false;
        for (int c; out.size() < kDateField && (c = peek()) != kEof && c != '\n';) {
            const bool digit = c >= '0' && c <= '9';
            if (digit && !in_number) ++numbers;
            if (!digit && in_number && numbers == 3) break;
            if (out.size() >= max && !(digit && numbers == 3)) break;
            in_number = digit;
            get();
            out += c == '\t' ? ' ' : static_cast<char>(c);
        }
        return line_end(out);
    }
    // Whether the missing code stands next, after blanks and line ends, as
    // a value of its own (a separator or the end of the file after it):
    // it is then read. The export writes a missing date so, in every style.
    bool missing(std::string_view code) {
        code = kit::trim(code);
        if (code.empty()) return false;
        skip(" \t\r\n");
        while (pending_.size() - at_ <= code.size() && more()) {
        }
        if (std::string_view(pending_).substr(at_, code.size()) != code) return false;
        if (pending_.size() - at_ > code.size() &&
            std::string_view(" \t\r\n").find(pending_[at_ + code.size()]) == std::string_view::npos)
            return false;
        at_ += code.size();
        return true;
    }
    // Whether nothing but separators is left.
    bool only(std::string_view separators) {
        skip(separators);
        return peek() == kEof;
    }

private:
    // The longest date text read (the width a date is typed in).
    static constexpr std::size_t kDateField = 30;

    // A value that reached its line's end takes the line end with it.
    std::string line_end(std::string& out) {
        if (peek() == '\n') get();
        out.resize(kit::trim_right(out, "\r").size());
        return out;
    }
    int peek() {
        while (at_ == pending_.size())
            if (!fill()) {
                ended_ = true;
                return kEof;
            }
        return static_cast<unsigned char>(pending_[at_]);
    }
    int get() {
        const int c = peek();
        if (c != kEof) ++at_;
        return c;
    }
    // Reads one character of the file into pending_ as PC-set bytes; false
    // at the end of the file.
    bool fill() {
        pending_.clear();
        at_ = 0;
        return more();
    }
    // Adds the next character of the file to pending_; false at the end of
    // the file.
    bool more() {
        const int c = in_.get();
        if (c == kEof) return false;
        std::string bytes(1, static_cast<char>(c));
        const auto lead = static_cast<unsigned char>(c);
        const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        while (bytes.size() < n && in_.peek() != kEof && (in_.peek() & 0xC0) == 0x80)
            bytes += static_cast<char>(in_.get());
        pending_ += kit::utf8_length(bytes, 0) == bytes.size() ? kit::utf8_to_pc(bytes) : bytes;
        return true;
    }
    void skip(std::string_view separators) {
        for (int c; (c = peek()) != kEof && separators.find(static_cast<char>(c)) != std::string_view::npos;) get();
    }
    std::istream& in_;
    std::string pending_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

constexpr std::string_view kTokenSeparators = " \t\r\n,";

// Whether a value read is the missing code: its whole token, so that a
// number or a text that only begins with the code ("-0.0005" under "-",
// "95" under "9") keeps its value. A port file's field of asterisks is
// missing as well when the code is asterisks: the package's programs fill
// a missing field with them, as wide as the field.
bool is_missing(std::string_view value, const Variable& v, bool port = false) {
    const std::string_view code = kit::trim(v.missing_code);
    if (code.empty()) return false;
    const std::string_view t = kit::trim(value);
    if (t == code) return true;
    return port && value.starts_with(v.missing_code) && t.find_first_not_of('*') == std::string_view::npos;
}

// The first item whose whole name, whole code or whole text is the token.
const std::string* category(const Variable& v, std::string_view token) {
    for (const auto& item : v.items) {
        if (item.find_first_not_of(' ') == std::string::npos) continue;
        const auto cut = item.find_first_of(":=");
        const std::string name = std::string(kit::trim(std::string_view(item).substr(0, cut)));
        std::string code;
        if (cut != std::string::npos) {
            const std::string_view after = std::string_view(item).substr(cut + 1);
            code = std::string(kit::trim(after.substr(0, after.find_first_of(":="))));
        }
        if (token == name || token == code || token == std::string(kit::trim(item))) return &item;
    }
    return nullptr;
}

// The fields of the first n values of a format text the other programs
// would not take, read item by item: F, E, D, G, I and A items (with
// repeat counts) in order, nX moving on, Tn going to column n, "/"
// starting the next line.
std::vector<PortField> port_fields(std::string_view format, std::size_t n) {
    std::vector<PortField> out;
    std::size_t line = 0, col = 0;
    std::size_t at = 0;
    while (at < format.size() && out.size() < n) {
        const auto end = std::min(format.find_first_of(",/", at), format.size());
        std::string_view t = format.substr(at, end - at);
        t = kit::trim_right(kit::trim_left(t, "( "), ") ");
        std::size_t k = 0, r = 0;
        for (; k < t.size() && k < 4 && std::isdigit(static_cast<unsigned char>(t[k])); ++k) r = r * 10 + (t[k] - '0');
        const char c = k < t.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(t[k]))) : '\0';
        int w = 0;
        for (std::size_t j = k + 1; j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])) && j < k + 5; ++j)
            w = w * 10 + (t[j] - '0');
        if (c == 'X') {
            col += std::max<std::size_t>(r, 1);
        } else if (c == 'T') {
            col = w > 0 ? static_cast<std::size_t>(w) - 1 : 0;
        } else if (c != '\0' && std::string_view("FEDGIA").find(c) != std::string_view::npos) {
            for (std::size_t i = 0; i < std::max<std::size_t>(r, 1) && out.size() < n; ++i) {
                out.push_back({line, col, w, c == 'A' ? kText : kNumeric, 0});
                col += static_cast<std::size_t>(w);
            }
        }
        if (end < format.size() && format[end] == '/') {
            ++line;
            col = 0;
        }
        at = end + 1;
    }
    return out;
}

class Import {
public:
    Import(DataFile& f, CaseStore& store) : f_(f), store_(store), first_(store.count()) {}

    // A refused value: listed in the error file.
    void refuse(std::size_t var, const char* what, std::string_view text) {
        ++errors_;
        listed_ = true;
        char head[256];
        std::snprintf(head, sizeof head, "Case: %lld, variable: %zu, variable name: ", static_cast<long long>(case_no_),
                      var + 1);
        errtext_ += head + f_.vars[var].name + "\n     " + what + ": " + std::string(text) + "\n";
    }
    void start_case() {
        ++case_no_;
        rec_.assign(static_cast<std::size_t>(f_.reclen), '\1');
        stored_ = listed_ = false;
    }
    void put(const Variable& v, std::string_view bytes) {
        const auto at = static_cast<std::size_t>(v.slot);
        if (at + 1 + bytes.size() > rec_.size()) return;
        rec_[at] = static_cast<char>(kSlotPresent);
        rec_.replace(at + 1, bytes.size(), bytes);
        stored_ = true;
    }
    void numeric(std::size_t j, std::string_view text, bool port) {
        const Variable& v = f_.vars[j];
        if (is_missing(text, v, port) || (port && kit::trim(text).empty())) return;
        const auto x = entry_number(text, port);
        // A port file of the package's programs writes a missing value as
        // a huge number (1.0E23 or more): it stays missing.
        if (port && x && std::fabs(*x) >= kPortMissing) return;
        if (!x || *x > v.maximum || *x < v.minimum) refuse(j, "Illegal number", text);
        else put(v, real_bytes(*x));
    }
    void text(std::size_t j, std::string_view text, bool port = false) {
        const Variable& v = f_.vars[j];
        if (is_missing(text, v, port)) return;
        std::string t(text.substr(0, static_cast<std::size_t>(std::max(v.length, 0))));
        t.resize(static_cast<std::size_t>(std::max(v.length, 0)), ' ');
        if (!is_missing(t, v, port)) put(v, t);
    }
    void date(std::size_t j, std::string_view text, bool ended) {
        const Variable& v = f_.vars[j];
        if (is_missing(text, v)) return;
        const bool chars_ok = v.style >= 3 || text.find_first_not_of(" ,/'0123456789") == std::string_view::npos;
        const auto d = chars_ok ? parsedate(v.style, text) : std::nullopt;
        if (d) put(v, *d);
        else if (!ended || !kit::trim(text).empty()) refuse(j, "Illegal date", text);
    }
    void categ(std::size_t j, std::string_view token) {
        const Variable& v = f_.vars[j];
        if (is_missing(token, v)) return;
        if (const std::string* item = category(v, token)) put(v, *item);
        else refuse(j, "Value not in the defined set", token);
    }
    // Appends the case; false when it cannot be stored.
    bool store_case() {
        if (store_.isapp(rec_) < 0) return false;
        ++added_;
        return true;
    }
    // Whether the case holds a value or is named in the error file: a case
    // the error file names is always stored under that number.
    bool stored() const { return stored_ || listed_; }

    kit::Result<ImportCounts> finish(bool ok, const std::string& errfile) {
        ImportCounts counts;
        kit::Status s;
        if (ok && errors_ > 0) {
            char tail[128];
            // The summary's case figure is the error lines' case number:
            // the number of the last case read.
            std::snprintf(tail, sizeof tail, "%d error(s) in %lld case(s)", errors_, static_cast<long long>(case_no_));
            errtext_ += tail;
            counts.summary = std::string(tail) + ", read " + errfile;
        }
        if (ok) {
            // The error file is ki's own: a link found under its name is
            // replaced, never written through.
            s = kit::rewrite_own_file(errfile, kit::pc_to_utf8(errtext_));
        } else {
            s = kit::Status::failure(store_.message().empty() ? "A case could not be stored." : store_.message());
        }
        if (!s) {
            // The cases added are taken out again.
            while (store_.count() > first_) store_.isdel(store_.count());
            store_.set_modified(modified_);
            return s;
        }
        if (added_ > 0) {
            f_.no_cases = 0;
            f_.changed = 1;
        }
        counts.cases = added_;
        counts.errors = errors_;
        return counts;
    }

private:
    DataFile& f_;
    CaseStore& store_;
    std::int64_t first_;
    bool modified_ = store_.modified();
    std::int64_t case_no_ = first_;
    std::int64_t added_ = 0;
    int errors_ = 0;
    std::string rec_, errtext_;
    bool stored_ = false, listed_ = false;
};

kit::Result<ImportCounts> free_format(std::istream& in, DataFile& f, CaseStore& store, const std::string& errfile) {
    Import imp(f, store);
    Values values(in);
    bool ok = true;
    while (ok && !values.only(kTokenSeparators)) {
        imp.start_case();
        for (std::size_t j = 0; j < f.vars.size() && !values.only(kTokenSeparators); ++j) {
            const Variable& v = f.vars[j];
            switch (v.type) {
                case kText:
                    imp.text(j, values.text(static_cast<std::size_t>(std::max(v.length, 1)), v.missing_code));
                    break;
                case kCategory:
                    imp.categ(j, values.token(81, kTokenSeparators));
                    break;
                case kDate:
                    // A missing date is one value in every style: its code
                    // takes none of the next value's words.
                    if (values.missing(v.missing_code)) break;
                    if (v.style >= 3) {
                        const std::string a = values.token(31, " \t\r\n"), b = values.token(31, " \t\r\n"),
                                          c = values.token(6, " \t\r\n");
                        const bool sizes = a.size() < 31 && b.size() < 31 && c.size() < 6;
                        imp.date(j, sizes ? a + " " + b + " " + c : a + b + c + "?", values.ended());
                    } else {
                        imp.date(j, values.date(8), values.ended());
                    }
                    break;
                default:
                    imp.numeric(j, values.token(80, kTokenSeparators), false);
            }
        }
        if (imp.stored() || !values.ended()) ok = imp.store_case();
    }
    return imp.finish(ok, errfile);
}

// One line of a port file's data; false at the end of the file. ended:
// whether its line end came (a last line may lack it).
bool data_line(std::istream& in, std::string& line, bool& ended) {
    line.clear();
    ended = false;
    bool any = false;
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (line.size() < 4096) line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

// How one case of a port file's data lines is laid out: its lines, the
// columns its fields reach on its last line, and the record advances its
// format holds after its last value (where an earlier writer left empty
// records).
struct CaseLayout {
    std::size_t lines = 1, trailing = 0;
    // Per line of a case, the end of its last number field: a line that
    // stops before it was cut (a text field's columns past the line's end
    // are its trimmed blanks).
    std::vector<std::size_t> reach;
};

enum class PortCase { whole, end, cut, short_line };

// Reads one case: its lines, then each empty line that stands where the
// format's trailing record advances are (it belongs to the case; a line
// with characters is the next case's, and the stream is put back before
// it). A case is cut when the data end before its last line, or when a
// line of it, with or without its line end, stops before the end of a
// number field; such a line with more data lines after the case is a line
// cut short (short_line), not the end of the file.
PortCase port_case(std::istream& in, const CaseLayout& c, std::vector<std::string>& lines) {
    std::size_t got = 0;
    bool ended = true, first_ended = true;
    for (auto& l : lines) {
        if (!data_line(in, l, ended)) break;
        if (got++ == 0) first_ended = ended;
    }
    if (got == 0) return PortCase::end;
    // Lines of blanks after the last case (an editor's last line end) end
    // the data; they are no case cut short. A line of blanks with no line
    // end where this case's first line begins is no such line: its first
    // number is right-aligned, and a file cut within the blanks before it
    // leaves exactly this.
    const auto blank = [](const std::string& l) { return l.find_first_not_of(" \r") == std::string::npos; };
    if (std::all_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(got), blank)) {
        if (!first_ended) return PortCase::cut;
        in.clear();
        const auto back = in.tellg();
        std::string more;
        bool rest_blank = true;
        for (bool end_seen = false; rest_blank && data_line(in, more, end_seen);) rest_blank = blank(more);
        if (rest_blank) return PortCase::end;
        in.clear();
        in.seekg(back);
    }
    if (got < c.lines) return PortCase::cut;
    for (std::size_t k = 0; k < got && k < c.reach.size(); ++k)
        if (lines[k].size() < c.reach[k]) {
            if (k + 1 < got) return PortCase::short_line;
            std::string more;
            for (bool end_seen = false; data_line(in, more, end_seen);)
                if (!more.empty()) return PortCase::short_line;
            return PortCase::cut;
        }
    std::string next;
    for (std::size_t k = 0; k < c.trailing && ended; ++k) {
        in.clear();
        const auto at = in.tellg();
        if (!data_line(in, next, ended)) break;
        if (!next.empty()) {
            in.clear();
            in.seekg(at);
            break;
        }
    }
    return PortCase::whole;
}

// The first case inside which the data lines that follow end, or of
// which a line is cut short (0 for none), and how; the stream is put back
// where it was.
std::int64_t port_cut_case(std::istream& in, const CaseLayout& c, PortCase& how) {
    const auto start = in.tellg();
    std::vector<std::string> lines(c.lines);
    std::int64_t count = 0, cut = 0;
    for (PortCase p; (p = port_case(in, c, lines)) != PortCase::end; ++count) {
        if (p != PortCase::whole) {
            cut = count + 1;
            how = p;
            break;
        }
    }
    in.clear();
    in.seekg(start);
    return cut;
}

// The fields of the cases of n variables after the port file's format
// text (read from in), and the lines a case takes.
std::vector<PortField> case_fields(std::istream& in, std::size_t n, CaseLayout& c) {
    const std::string format = port_format(in);
    const auto layout = port_layout(format, n, &c.trailing);
    std::vector<PortField> fields = layout ? *layout : port_fields(format, n);
    // A case takes the lines up to that of its last field.
    c.lines = fields.empty() ? 1 : fields.back().line + 1;
    c.reach.assign(c.lines, 0);
    for (const PortField& fd : fields)
        if (fd.type == kNumeric && fd.line < c.lines)
            c.reach[fd.line] = std::max(c.reach[fd.line], fd.col + static_cast<std::size_t>(fd.width));
    return fields;
}

// Why the cases that follow are not whole (the file cut inside a case, or
// a line of one cut short); nothing when they are.
std::optional<std::string> cut_cases(std::istream& in, const CaseLayout& c) {
    PortCase how = PortCase::cut;
    const std::int64_t cut = port_cut_case(in, c, how);
    if (cut == 0) return std::nullopt;
    return how == PortCase::short_line ? "a line of case " + std::to_string(cut) +
                                             " is cut short: the file is damaged, and none of its cases are used."
                                       : "ends inside case " + std::to_string(cut) +
                                             ": the file is incomplete, and none of its cases are used.";
}

// A port file's failure named with the file.
std::string named_failure(const std::string& name, const std::string& message) {
    if (message.starts_with("ends inside case ")) return "The port file " + name + " " + message;
    if (message.starts_with("a line of case ")) return "The port file " + name + ": " + message;
    return message;
}

kit::Result<ImportCounts> port_cases(std::istream& in, DataFile& f, CaseStore& store, const std::string& errfile) {
    CaseLayout c;
    const std::vector<PortField> fields = case_fields(in, f.vars.size(), c);
    // A file cut inside a case is refused before any case is stored, as
    // every program of the package refuses it: its data lines are whole
    // cases, the last one holding every field it is read for.
    if (const auto cut = cut_cases(in, c)) return kit::Status::failure(*cut);
    Import imp(f, store);
    bool ok = true;
    std::vector<std::string> lines(c.lines);
    while (port_case(in, c, lines) == PortCase::whole) {
        imp.start_case();
        for (std::size_t j = 0; j < f.vars.size() && j < fields.size(); ++j) {
            const PortField& fd = fields[j];
            const auto width = static_cast<std::size_t>(fd.width);
            std::string value = fd.col < lines[fd.line].size() ? lines[fd.line].substr(fd.col, width) : "";
            value.resize(width, ' ');
            switch (f.vars[j].type) {
                case kText:
                    imp.text(j, value, true);
                    break;
                default:
                    imp.numeric(j, value, true);
            }
        }
        if (!(ok = imp.store_case())) break;
    }
    return imp.finish(ok, errfile);
}

}  // namespace

kit::Result<ImportCounts> importfile(std::istream& in, DataFile& f, CaseStore& store, bool port_mode,
                                     const std::string& errfile) {
    return port_mode ? port_cases(in, f, store, errfile) : free_format(in, f, store, errfile);
}

std::optional<std::string> source_refusal(const std::string& name, const std::string& errfile) {
    if (!kit::same_file(name, errfile)) return std::nullopt;
    return "The import lists its errors in " + errfile + ": " + name + " is that file and is not imported.";
}

kit::Result<ImportCounts> importfile(const std::string& name, DataFile& f, CaseStore& store, bool port_mode,
                                     const std::string& errfile) {
    if (auto refused = source_refusal(name, errfile)) return kit::Status::failure(*refused);
    // Only a regular file is read: a FIFO or a device could wait for ever.
    const auto found = kit::resolve_name(name);
    auto src = found ? kit::open_read_source(*found) : nullptr;
    if (!src) return kit::Status::failure("Open file error.");
    kit::SourceStream in(std::move(src));
    kit::Result<ImportCounts> r = importfile(in, f, store, port_mode, errfile);
    // A port file cut short is named in the message.
    if (!r && port_mode) return kit::Status::failure(named_failure(name, r.message()));
    return r;
}

std::optional<std::string> port_cut(const std::string& name, std::size_t n) {
    const auto found = kit::resolve_name(name);
    auto src = found ? kit::open_read_source(*found) : nullptr;
    if (!src) return "Open file error.";
    kit::SourceStream in(std::move(src));
    CaseLayout c;
    (void)case_fields(in, n, c);
    if (const auto cut = cut_cases(in, c)) return named_failure(name, *cut);
    return std::nullopt;
}

}  // namespace zolm::ki
