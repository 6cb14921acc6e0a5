/*
 * Reads a port file back as a data file's variables. getport finds the format text, rewinds, takes
 * the variable count from the header, skips the index lines and reads the names ten to a line.
 * Each variable's field comes from port_layout when the format can be placed, otherwise from the
 * format's tokens through fmtitem, with one item serving its repeat count. The variables are laid
 * end to end in the record.
 */
#include <algorithm>
#include <cctype>
#include <set>

#include "dataentry/store/kiport.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"
#include "platform/units/format.h"

namespace zolm::ki {

namespace {

bool has_any(std::string_view s, std::string_view letters) {
    return std::any_of(s.begin(), s.end(), [&](char c) {
        return letters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c)))) != std::string_view::npos;
    });
}

// Up to n characters from at, stopping before any of the stop characters.
std::string_view up_to(std::string_view t, std::size_t& at, std::size_t n, std::string_view stop) {
    const std::size_t from = at;
    while (at < t.size() && at - from < n && stop.find(t[at]) == std::string_view::npos) ++at;
    return t.substr(from, at - from);
}

// Non-digits are skipped rather than ending the number: "1x2" gives 12, and "" gives 0.
int digits_of(std::string_view s) {
    int v = 0;
    for (char c : s)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
}

// The most lines one case of a port file may take.
constexpr std::size_t kMostCaseLines = 4096;

}  // namespace

// Reads through the LF even past max, so the next call starts on the next line. A bare LF gives an
// empty line and true. A CR is dropped only when it is the last kept character.
bool port_line(std::istream& in, std::string& line, std::size_t max) {
    line.clear();
    bool any = false;
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') break;
        if (line.size() < max) line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

std::string port_format(std::istream& in) {
    std::string line, format;
    while (port_line(in, line))
        if (line.starts_with("(")) break;
    if (!line.starts_with("(")) return {};
    format = line;
    // Lines are joined with nothing between them. At most 400 more lines are read looking for the
    // ")", so a format that is never closed ends the search.
    for (int k = 0; k < 400 && format.find(')') == std::string::npos && port_line(in, line); ++k) format += line;
    return format;
}

// Worked example: "(3F10.2" skips the "(", reads repeat 3, then F with width 10 and decimals 2,
// leaving repeat 2 for the further variables. "6X" has no item letter and gives false.
bool fmtitem(std::string_view token, FormatItem& item) {
    if (const auto end = token.find(')'); end != std::string_view::npos) token = token.substr(0, end);
    std::size_t at = 0;
    while (at < token.size() && token[at] == '(') ++at;
    int repeat = 0;
    // At most three digits count as the repeat; a fourth is passed over like any other character
    // that is not an item letter.
    for (int k = 0; k < 3 && at < token.size() && std::isdigit(static_cast<unsigned char>(token[at])); ++k, ++at)
        repeat = repeat * 10 + (token[at] - '0');
    for (; at < token.size(); ++at) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(token[at])));
        if (c == 'F' || c == 'E' || c == 'D' || c == 'G' || c == 'I') {
            ++at;
            item.type = kNumeric;
            item.width = digits_of(up_to(token, at, 4, ".,"));
            item.decimals = 0;
            if (c != 'I' && at < token.size() && token[at] == '.') {
                ++at;
                item.decimals = digits_of(up_to(token, at, 4, ","));
            }
        } else if (c == 'A') {
            ++at;
            item.type = kText;
            item.width = digits_of(up_to(token, at, 4, ","));
            item.decimals = item.width;
        } else {
            continue;
        }
        item.repeat = std::max(repeat - 1, 0);
        return true;
    }
    return false;
}

std::optional<std::vector<PortField>> port_layout(std::string_view format, std::size_t n, std::size_t* trailing) {
    if (trailing) *trailing = 0;
    // The text up to the ")" that closes its first "(".
    const auto open = format.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    int depth = 0;
    std::size_t end = open;
    // Parentheses inside a quoted literal do not count toward the depth.
    for (bool quoted = false; end < format.size(); ++end) {
        const char c = format[end];
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
    }
    if (end == format.size()) return std::nullopt;
    units::Format f;
    if (units::compile_format(format.substr(open, end - open + 1), f) != 0 || f.code.empty()) return std::nullopt;
    std::vector<PortField> out;
    for (const units::FieldPlace& p : units::place_fields(f, n, kMostCaseLines, trailing)) {
        const bool text = p.op == units::FmtOp::Alpha;
        const int width = std::clamp(p.width, 0, 4096);
        out.push_back({p.line, p.column, width, text ? kText : kNumeric,
                       text                        ? width
                       : p.op == units::FmtOp::Int ? 0
                                                   : p.d});
    }
    // A format that loops without items before the last value is none.
    if (out.size() < n) return std::nullopt;
    return out;
}

Variable mkportvar(std::string_view name, int slot, int width, int type, int decimals_or_length) {
    Variable v = mkvar(name, slot);
    v.type = type;
    // The column width is one more than the field: F8.2 gives 9, and A4 gives 5, raised to the
    // text minimum of 10. Decimals are kept within 0 to 20.
    v.width = std::clamp(width + 1, type == kText ? 10 : 1, 79);
    if (type == kText) v.length = decimals_or_length;
    else v.decimals = std::clamp(decimals_or_length, 0, 20);
    return v;
}

void getport(DataFile& f, int& state, std::istream* port, int default_count) {
    std::string format, line;
    std::optional<std::vector<PortField>> layout;
    // Without a port file the count is the current list's size, or default_count when the list is
    // empty, and never below 1.
    int n = std::max<int>(1, f.vars.empty() ? default_count : static_cast<int>(f.vars.size()));
    if (state > 0) {
        if (!port || !*port) {
            state = -1;
            n = 10;
        } else {
            format = port_format(*port);
            const auto probe = port_layout(format, 1);
            // The state becomes -2 when the placed layout is empty or, when no layout can be
            // placed, the format holds none of the letters F, G, I, A, E or D.
            if (probe ? probe->empty() : !has_any(format, "FGIAED")) state = -2;
            // port_format read ahead, perhaps to the end, so the eof state is cleared before the
            // rewind to the header.
            port->clear();
            port->seekg(0);
            port_line(*port, line);
            // The header's count is in columns 5 to 8, after the 4-column kind word.
            const int header_n = line.size() >= 5 ? std::atoi(line.substr(4, 4).c_str()) : 0;
            if (header_n <= 0 || header_n > kMaxVariables) {
                state = -1;
                n = 10;
            } else {
                n = header_n;
                layout = port_layout(format, static_cast<std::size_t>(n));
                // Skips the index lines: the kind word and n numbers, at 20 four-column fields to
                // a line, take n/20+1 lines. For n = 20 that is 21 fields and 2 lines.
                for (int k = 0; k < n / 20 + 1; ++k) port_line(*port, line);
            }
        }
    }
    std::vector<std::string> tokens;
    for (std::size_t at = 0; at <= format.size();) {
        const auto end = format.find_first_of(",/", at);
        tokens.push_back(format.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::size_t next_token = 0;
    FormatItem item;
    bool repeat_left = false;
    int name_lines = 0;
    std::string names;
    UsedNames used;
    std::vector<Variable> vars;
    int offset = 0;
    for (int j = 0; j < n; ++j) {
        std::string name;
        int width = 10, type = kNumeric, extra = 0, size = 9;
        if (state > 0) {
            // Names come ten to a line, 8 columns each: the variable at index 13 takes columns 24
            // to 31 of the second line. A name line that cannot be read leaves the names blank.
            if (j == 10 * name_lines) {
                if (!port_line(*port, names)) names.clear();
                ++name_lines;
            }
            const std::size_t at = 8 * static_cast<std::size_t>(j % 10);
            name = std::string(kit::trim_right(at < names.size() ? names.substr(at, 8) : std::string()));
            // A placed field wins. Otherwise the previous item serves again while its repeat count
            // lasts, and only then is the next token read.
            if (layout && static_cast<std::size_t>(j) < layout->size()) {
                // The format as the other programs read it.
                const PortField& fd = (*layout)[static_cast<std::size_t>(j)];
                item = {0, fd.width, fd.type, fd.decimals};
            } else if (repeat_left && item.repeat > 0) {
                --item.repeat;
            } else {
                while (next_token < tokens.size()) {
                    const std::string& t = tokens[next_token++];
                    // Tokens holding X, T, P or S are passed over. A token fmtitem cannot read
                    // leaves the previous item in use.
                    if (has_any(t, "XTPS")) continue;
                    fmtitem(t, item);
                    break;
                }
            }
            repeat_left = true;
            width = item.width;
            type = item.type;
            // A text takes at least one character, and one byte more than its length in the
            // record; a numeric value takes 9.
            extra = item.type == kText ? std::max(item.decimals, 1) : item.decimals;
            size = item.type == kText ? extra + 1 : 9;
        } else {
            name = " var" + std::to_string(j + 1);
        }
        if (name.empty()) name = "var" + std::to_string(j + 1);
        name = unique_name(name, used);
        // A variable that would pass kMaxRecord stops the list there with state -1; the variables
        // before it are kept.
        if (offset + size > kMaxRecord) {
            state = -1;
            break;
        }
        vars.push_back(mkportvar(name, offset, width, type, extra));
        offset += size;
    }
    if (state > 0) state = name_lines;
    f.vars = std::move(vars);
    if (f.vars.empty()) f.vars.push_back(mkportvar(" var1", 0, 10, kNumeric, 0));
    f.current = 0;
    f.reclen = setslots(f);
    f.changed = 1;
}

void getport(DataFile& f, int& state, const std::string& port_name, int default_count) {
    std::unique_ptr<kit::FdSource> src;
    if (state > 0) {
        // Only a regular file is read: a FIFO or a device could wait for ever.
        if (const auto found = kit::resolve_name(port_name)) src = kit::open_read_source(*found);
    }
    // A name that does not resolve or open goes the no-stream way. With state above 0 that gives
    // -1 and ten default variables.
    if (!src) return getport(f, state, nullptr, default_count);
    kit::SourceStream in(std::move(src));
    getport(f, state, &in, default_count);
}

}  // namespace zolm::ki
