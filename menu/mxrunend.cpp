#include "menu/mxrunend.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/names.h"

namespace zolm {

namespace {

// The listing's first line on plots a problem could not add to the run's
// plot file (why and where they are instead follow under it).
constexpr std::string_view kPlotsNotAdded = "*** THE PLOTS OF THIS PROBLEM WERE NOT ADDED TO PLOTFILE";

// A listing line without the blanks around it.
std::string bare(std::string_view line) { return std::string(kit::trim_left(kit::trim_right(line, " \r"))); }

// Whether a listing line names the paragraph of the message under it: the
// unread text of a paragraph is named so ("VARIABLE  THE FOLLOWING TEXT WAS
// NOT READ:") on the line above its message.
bool names_paragraph(const std::string& line) { return line.ends_with("THE FOLLOWING TEXT WAS NOT READ:"); }

// Whether a listing line is one of the data step's per-case lines, which
// no message goes on into: a note on a case ("* CASE   4 * ...") or a row
// of the case table (its case number first).
bool per_case(const std::string& line) {
    if (line.starts_with("* CASE")) return true;
    const std::size_t digits = line.find_first_not_of("0123456789");
    return digits != 0 && (digits == std::string::npos || line[digits] == ' ');
}

// The message that begins at line `at`, with the line above it that names
// its paragraph and the lines under it that belong to it, as the listing
// has them: up to an empty line, a new page, the next message ("***" or
// "++ ") or a per-case line. A message that the instruction text could not
// be read past has that text on the line above it and the paragraph it
// deleted on its last line.
std::string whole_message(const std::vector<std::string>& lines, std::vector<std::string>::const_iterator at) {
    std::string out = *at;
    const bool unreadable = at->starts_with("*** ERROR DETECTED WHEN READING");
    if (at != lines.begin()) {
        const std::string& above = *(at - 1);
        if (names_paragraph(above) || (unreadable && !above.empty() && above.find('\f') == std::string::npos))
            out = above + "\n" + out;
    }
    bool deleted = false;
    for (auto l = at + 1; l != lines.end(); ++l) {
        if (unreadable && !deleted && l->starts_with("***") && l->ends_with("PARAGRAPH IS DELETED.")) {
            deleted = true;
        } else if (l->empty() || l->find('\f') != std::string::npos || l->starts_with("***") || l->starts_with("++ ") ||
                   per_case(*l)) {
            break;
        }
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
        if (written.exists) {
            // A listing another program holds now is that program's (this
            // run has ended), and one not written since the run started is
            // an earlier run's: neither tells what became of this run.
            if (const auto local = kit::resolve_name(listing))
                if (const auto holder = kit::find_holder(*local))
                    return ended + ": the listing " + listing + " is in use by " +
                           kit::holder_words(holder->process, holder->program) + ".";
            if (started.exists && written.mtime_ns < started.mtime_ns)
                return ended + ": it wrote nothing into the listing " + listing + ".";
            return ended + ": see " + named + ".";
        }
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
    // the names of its files, which a run lists once at its start, or,
    // in a listing without them, at its last heading (each problem of a
    // run has its own heading).
    std::size_t at = text.rfind("ZOLM Program Output File:");
    if (at == std::string_view::npos) at = text.rfind("ZOLM STATISTICAL SOFTWARE");
    if (at != std::string_view::npos) {
        const std::size_t line = text.rfind('\n', at);
        text.remove_prefix(line == std::string_view::npos ? 0 : line + 1);
    }
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        lines.push_back(bare(text.substr(at, nl - at)));
        at = nl + 1;
    }
    // The message that decided how the run ended. A FAILURE stops the run
    // at once. A run the error decision stopped says so under the message
    // it stopped on: the last error above the stop, or, under the strict
    // error level, its first WARNING. A run that went on to its end failed
    // at its last error (a data error is a case read wrong; a save file not
    // written after it is what failed), and at its first data error when
    // it has no other (the summary lines of the problem may follow it).
    // Without the run's exit code, only a message the run stopped on
    // counts: PROGRAM TERMINATED after it.
    using Line = std::vector<std::string>::const_iterator;
    const auto is_error = [](const std::string& l) {
        // A case the data step's transformations deleted is a note on that
        // case, which the run goes on past.
        if (l.starts_with("*** TRANSFORMATION ERROR - ON CASE")) return false;
        // Plots the run could not add to its plot file end it as a failure.
        if (l.starts_with(kPlotsNotAdded)) return true;
        // The data error limit reached ends the problem's data.
        if (l == "MAXIMUM NUMBER OF DATA ERRORS EXCEEDED.") return true;
        return l.starts_with("***") && (l.find("ERROR") != std::string::npos || l.starts_with("*** MISTAKE ***"));
    };
    const auto is_data_error = [](const std::string& l) { return l.starts_with("++ D A T A   E R R O R"); };
    const auto is_warning = [](const std::string& l) { return l.starts_with("*** WARNING ***"); };
    for (Line l = lines.cbegin(); l != lines.cend(); ++l)
        if (l->find("*** FAILURE ***") != std::string::npos) return whole_message(lines, l);
    const bool strict = std::find(lines.cbegin(), lines.cend(), "NOTE:  ERRLEV IS STRICT") != lines.cend();
    const Line stop = std::find(lines.cbegin(), lines.cend(), "SEE ERROR MESSAGE ABOVE.");
    const auto last_of = [](Line from, Line to, const auto& is) {
        Line found = to;
        for (Line l = from; l != to; ++l)
            if (is(*l)) found = l;
        return found;
    };
    const auto any_error = [&](const std::string& l) { return is_error(l) || is_data_error(l); };
    Line decided = lines.cend();
    if (stop != lines.cend()) {
        decided = last_of(lines.cbegin(), stop, any_error);
        if (decided == stop) decided = strict ? std::find_if(lines.cbegin(), stop, is_warning) : lines.cend();
        if (decided == stop) decided = lines.cend();
    } else {
        decided = last_of(lines.cbegin(), lines.cend(), is_error);
        if (decided == lines.cend()) decided = std::find_if(lines.cbegin(), lines.cend(), is_data_error);
    }
    if (decided == lines.cend()) return std::nullopt;
    if (!failed && std::find(decided, lines.cend(), "PROGRAM TERMINATED") == lines.cend()) return std::nullopt;
    return whole_message(lines, decided);
}

}  // namespace zolm
