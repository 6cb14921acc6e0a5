#include "menu/mxrunend.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"

namespace zolm {

namespace {

// A listing line without the blanks around it.
std::string bare(std::string_view line) { return std::string(kit::trim_left(kit::trim_right(line, " \r"))); }

// Whether a listing line names the paragraph of the message under it: the
// unread text of a paragraph is named so ("VARIABLE  THE FOLLOWING TEXT WAS
// NOT READ:") on the line above its message.
bool names_paragraph(const std::string& line) { return line.ends_with("THE FOLLOWING TEXT WAS NOT READ:"); }

// The message that begins at line `at`, with the line above it that names
// its paragraph and the lines under it that belong to it, as the listing
// has them: up to an empty line, a new page, or the next message ("***" or
// "++ ").
std::string whole_message(const std::vector<std::string>& lines, std::vector<std::string>::const_iterator at) {
    std::string out = *at;
    if (at != lines.begin() && names_paragraph(*(at - 1))) out = *(at - 1) + "\n" + out;
    for (auto l = at + 1; l != lines.end(); ++l) {
        if (l->empty() || l->find('\f') != std::string::npos || l->starts_with("***") || l->starts_with("++ ")) break;
        out += "\n" + *l;
    }
    return out;
}

}  // namespace

std::optional<std::string> mx_run_failure(const std::string& listing, const kit::FileStamp& started,
                                          std::optional<int> status, const std::string& work) {
    constexpr std::size_t kMostRead = std::size_t{8} << 20;
    if (status && *status == 0) return std::nullopt;
    const std::string named = "the listing " + listing;
    const kit::FileStamp written = kit::stamp_file(listing);
    const auto by_code = [&]() -> std::optional<std::string> {
        if (!status) return std::nullopt;
        const std::string ended = "The run ended with exit code " + std::to_string(*status);
        if (written.exists) return ended + ": see " + named + ".";
        // A run that stopped before its listing was made: the folder its
        // work files or its listing were to go in, when that is what is
        // missing (a folder set on the settings forms that does not
        // exist), else the listing's name.
        const std::size_t sep = listing.find_last_of("\\/");
        for (const std::string& folder : {work, sep == std::string::npos ? std::string() : listing.substr(0, sep + 1)})
            if (!folder.empty() && !kit::is_directory(folder))
                return "The run stopped: the folder " + folder + " does not exist.";
        return ended + ": it wrote no listing " + listing + ".";
    };
    if (!started.exists || !written.exists || written.mtime_ns < started.mtime_ns) return by_code();
    const auto local = kit::resolve_name(listing);
    if (!local) return by_code();
    const auto text = kit::read_regular_file(*local, kMostRead);
    if (!text) return by_code();
    if (auto failure = mx_listing_failure(*text, status.has_value())) return failure;
    return by_code();
}

std::optional<std::string> mx_listing_failure(std::string_view text, bool failed) {
    // A listing appended to holds earlier runs: this run's part begins at
    // its last heading.
    if (const std::size_t at = text.rfind("ZOLM STATISTICAL SOFTWARE"); at != std::string_view::npos) {
        const std::size_t line = text.rfind('\n', at);
        text.remove_prefix(line == std::string_view::npos ? 0 : line + 1);
    }
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        lines.push_back(bare(text.substr(at, nl - at)));
        at = nl + 1;
    }
    for (auto l = lines.cbegin(); l != lines.cend(); ++l)
        if (l->find("*** FAILURE ***") != std::string::npos) return whole_message(lines, l);
    // The run's first error, wherever it stands (the summary lines of the
    // problem may follow the end). Without the run's exit code, only an
    // error the run stopped on counts: PROGRAM TERMINATED after it.
    // A MISTAKE the error decision stopped on and a data error count as
    // errors too.
    const auto error = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return (l.starts_with("***") && (l.find("ERROR") != std::string::npos || l.starts_with("*** MISTAKE ***"))) ||
               l.starts_with("++ D A T A   E R R O R");
    });
    if (error == lines.end()) {
        // A WARNING stops the run only under the strict error level, which
        // the stop says: the run's first WARNING is the one it stopped on.
        if (std::find(lines.begin(), lines.end(), "NOTE:  ERRLEV IS STRICT") == lines.end()) return std::nullopt;
        const auto warning = std::find_if(lines.begin(), lines.end(),
                                          [](const std::string& l) { return l.starts_with("*** WARNING ***"); });
        if (warning == lines.end()) return std::nullopt;
        return whole_message(lines, warning);
    }
    if (!failed && std::find(error, lines.end(), "PROGRAM TERMINATED") == lines.end()) return std::nullopt;
    return whole_message(lines, error);
}

}  // namespace zolm
