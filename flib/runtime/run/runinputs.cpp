#include "flib/runtime/run/runinputs.h"

#include <array>
#include <cstddef>
#include <optional>

#include <sys/stat.h>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"

namespace zolm {

namespace {

// The instructions are read up to this many bytes: a file the instructions
// name stands near their start, and a huge file is not read whole.
constexpr std::size_t kLongestRead = 4u << 20;

std::string read_start(std::string_view typed) {
    kit::File f;
    std::string text;
    // The instructions as the run finds them: a name given without its
    // type's case ("EXAMPLE.INP" for example.inp) is the file on disk.
    const std::optional<std::string> name = kit::resolve_name(typed);
    if (!name) return text;
    // Only a file on disk is read ahead: a pipe's text is the run's own.
    struct stat st {};
    if (::stat(name->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return text;
    if (!f.open(*name, kit::Access::read)) return text;
    std::array<std::byte, 65536> buf{};
    while (text.size() < kLongestRead) {
        const auto n = f.read(buf);
        if (!n || *n == 0) break;
        text.append(reinterpret_cast<const char*>(buf.data()), *n);
    }
    return text;
}

}  // namespace

std::vector<std::string> instruction_quoted_names(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char q = text[i];
        if (q != '\'' && q != '`') continue;
        const std::size_t end = text.find_first_of(std::string_view("'`\n", 3), i + 1);
        if (end == std::string_view::npos) break;
        if (text[end] != '\n' && end > i + 1) out.emplace_back(text.substr(i + 1, end - i - 1));
        i = end;
    }
    return out;
}

std::optional<std::string> instruction_named_file(std::string_view output, std::string_view input) {
    std::string datdir = trimmed(pcstufx().DATPATH);
    if (!datdir.empty() && datdir.back() != '/' && datdir.back() != '\\') datdir += '/';
    const std::string data_defaults = datdir + trimmed(pcstufx().DATTYPE);
    for (const std::string& name : instruction_quoted_names(read_start(input))) {
        std::string full;
        FNEXPAND(kit::trim_right(name), data_defaults, full);
        if (kit::same_file(output, name) || kit::same_file(output, kit::trim_right(full))) return name;
    }
    return std::nullopt;
}

}  // namespace zolm
