#include "dataentry/logic/kiown.h"

#include <sys/stat.h>

#include <optional>
#include <sstream>
#include <string_view>

#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"

namespace zolm::ki {

namespace {

// Larger files are not read to tell whose they are: they are asked about.
constexpr off_t kLargestOwn = 64 << 20;

// The entry a write under name would meet, without following a link.
FoundFile kind_of(const std::string& name, std::string& path) {
    path = kit::local_name(name).value_or(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return FoundFile::none;
    if (S_ISLNK(st.st_mode)) return FoundFile::link;
    if (!S_ISREG(st.st_mode)) return FoundFile::other;
    if (st.st_size > kLargestOwn) return FoundFile::foreign;
    return FoundFile::own;  // to be told by the contents
}

bool take(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return true;
}

bool take_number(std::string_view& s, bool sign) {
    if (sign) take(s, "-");
    std::size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    s.remove_prefix(n);
    return n > 0;
}

// A line of the import's error file: a case line, a value line, or the
// closing count.
bool error_line(std::string_view s) {
    if (take(s, "Case: "))
        return take_number(s, true) && take(s, ", variable: ") && take_number(s, false) && take(s, ", variable name: ");
    if (take(s, "     "))
        return take(s, "Illegal number: ") || take(s, "Illegal date: ") || take(s, "Value not in the defined set: ");
    return take_number(s, false) && take(s, " error(s) in ") && take_number(s, false) && s == " case(s)";
}

// The contents of path's file, when it can be read whole.
std::optional<std::string> contents(const std::string& path) {
    return kit::read_regular_file(path, static_cast<std::size_t>(kLargestOwn));
}

// A line of the standard-form listing: the form feed that ends a case, or a
// variable's line (after a form feed where a page ends): six blanks, the
// label of at least 20 characters, six blanks and the value.
bool form_line(std::string_view s) {
    if (s == "\f") return true;
    take(s, "\f");
    return take(s, "      ") && s.size() >= 26;
}

bool printed_by_ki(std::string_view text, PrintedReport report) {
    if (text.empty()) return true;
    switch (report) {
        case PrintedReport::description:
            return text.starts_with("                              Data File Summary\n          File name: ");
        case PrintedReport::table:
            return text.starts_with("case  #");
        case PrintedReport::form:
            // Each case ends with a form feed on a line of its own.
            if (!text.ends_with("\f\n")) return false;
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = text.find('\n', at);
                if (!form_line(text.substr(at, end - at))) return false;
                at = end + 1;
            }
            return true;
    }
    return false;
}

}  // namespace

FoundFile error_file_found(const std::string& name) {
    std::string path;
    const FoundFile kind = kind_of(name, path);
    if (kind != FoundFile::own) return kind;
    const auto text = contents(path);
    if (!text) return FoundFile::foreign;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (!error_line(line)) return FoundFile::foreign;
    return FoundFile::own;
}

FoundFile report_found(const std::string& name) {
    std::string path;
    const FoundFile kind = kind_of(name, path);
    if (kind != FoundFile::own) return kind;
    constexpr std::string_view head = "\n          Verification ";
    const auto start = kit::read_regular_file(path, head.size());
    if (!start) return FoundFile::foreign;
    return start->empty() || *start == head ? FoundFile::own : FoundFile::foreign;
}

FoundFile print_file_found(const std::string& name, PrintedReport report) {
    std::string path;
    const FoundFile kind = kind_of(name, path);
    if (kind != FoundFile::own) return kind;
    const auto text = contents(path);
    return text && printed_by_ki(*text, report) ? FoundFile::own : FoundFile::foreign;
}

std::string replace_found_question(const std::string& name) { return "Replace the file " + name + "? (y/n)"; }

}  // namespace zolm::ki
