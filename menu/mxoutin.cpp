#include "menu/mxoutin.h"

#include <array>
#include <cstddef>
#include <vector>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

// The instructions are read up to this many bytes: a file the instructions
// name stands near their start, and a huge file is not read whole.
constexpr std::size_t kLongestRead = 4u << 20;

std::string read_start(std::string_view name) {
    kit::File f;
    std::string text;
    if (!f.open(name, kit::Access::read)) return text;
    std::array<std::byte, 65536> buf{};
    while (text.size() < kLongestRead) {
        const auto n = f.read(buf);
        if (!n || *n == 0) break;
        text.append(reinterpret_cast<const char*>(buf.data()), *n);
    }
    return text;
}

std::string completed(std::string_view typed, std::string_view defaults) {
    std::string out;
    FNEXPAND(sx_trim(typed), defaults, out);
    return std::string(sx_trim(out));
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

std::optional<std::string> run_output_refusal(std::string_view output, std::string_view input) {
    const PCSTUFF& s = pcstuff();
    const std::string out = completed(output, trimmed(s.OUTPATH) + trimmed(s.OUTTYPE));
    if (out.empty() || kit::device_name(out).kind != kit::DeviceKind::none) return std::nullopt;
    // The message line shows 78 characters: the file's name without its
    // directory.
    const std::string shown = out.substr(out.find_last_of("/\\") + 1);
    // The package's own files are no listing's place, there or not.
    if (const auto own = kit::own_file(out, kit::FileKind::listing))
        return "Output " + shown + " is " + *own + ": nothing ran.";
    const std::string in(sx_trim(input));
    if (in.empty()) return std::nullopt;
    if (kit::same_file(out, in)) return "Output " + shown + " is the input file: nothing ran, the file is unchanged.";
    std::string datdir = trimmed(pcstufx().DATPATH);
    if (!datdir.empty() && datdir.back() != '/' && datdir.back() != '\\') datdir += '/';
    const std::string data_defaults = datdir + trimmed(pcstufx().DATTYPE);
    for (const std::string& name : instruction_quoted_names(read_start(in))) {
        if (kit::same_file(out, name) || kit::same_file(out, completed(name, data_defaults)))
            return "Output " + shown + " is named in " + in.substr(in.find_last_of("/\\") + 1) +
                   ": nothing ran, it is unchanged.";
    }
    return std::nullopt;
}

}  // namespace zolm
