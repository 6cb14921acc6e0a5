#include "menu/mxrunend.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"

namespace zolm {

namespace {

// A listing line without the blanks around it.
std::string bare(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return std::string(line);
}

}  // namespace

std::optional<std::string> mx_run_failure(const std::string& listing, const kit::FileStamp& started) {
    constexpr std::size_t kMostRead = std::size_t{8} << 20;
    const kit::FileStamp written = kit::stamp_file(listing);
    if (!started.exists || !written.exists || written.mtime_ns < started.mtime_ns) return std::nullopt;
    const auto local = kit::resolve_name(listing);
    if (!local) return std::nullopt;
    const auto text = kit::read_regular_file(*local, kMostRead);
    if (!text) return std::nullopt;
    return mx_listing_failure(*text);
}

std::optional<std::string> mx_listing_failure(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        lines.push_back(bare(text.substr(at, nl - at)));
        at = nl + 1;
    }
    for (const std::string& l : lines)
        if (l.find("*** FAILURE ***") != std::string::npos) return l;
    // Every run ends its listing with PROGRAM TERMINATED; one stopped by an
    // error has that error right before it (an orderly end, the note that
    // the instructions are over).
    const auto filled = [](const std::string& l) { return !l.empty(); };
    const auto last = std::find_if(lines.rbegin(), lines.rend(), filled);
    if (last == lines.rend() || *last != "PROGRAM TERMINATED") return std::nullopt;
    const auto before = std::find_if(std::next(last), lines.rend(), filled);
    if (before == lines.rend() || !before->starts_with("***") || before->find("ERROR") == std::string::npos)
        return std::nullopt;
    return *before;
}

}  // namespace zolm
