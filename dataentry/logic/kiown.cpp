#include "dataentry/logic/kiown.h"

#include <sys/stat.h>

#include <fstream>
#include <string_view>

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

}  // namespace

FoundFile error_file_found(const std::string& name) {
    std::string path;
    const FoundFile kind = kind_of(name, path);
    if (kind != FoundFile::own) return kind;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FoundFile::foreign;
    for (std::string line; std::getline(in, line);)
        if (!error_line(line)) return FoundFile::foreign;
    return in.bad() ? FoundFile::foreign : FoundFile::own;
}

FoundFile report_found(const std::string& name) {
    std::string path;
    const FoundFile kind = kind_of(name, path);
    if (kind != FoundFile::own) return kind;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FoundFile::foreign;
    constexpr std::string_view head = "\n          Verification ";
    std::string start(head.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    if (in.gcount() == 0) return FoundFile::own;
    return start == head ? FoundFile::own : FoundFile::foreign;
}

std::string replace_found_question(const std::string& name) { return "Replace the file " + name + "? (y/n)"; }

}  // namespace zolm::ki
