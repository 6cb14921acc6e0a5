#include "convert/trax/trax_transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "convert/filters/pool.h"
#include "convert/filters/registry.h"
#include "convert/formats/formats.h"
#include "convert/portwrite/filter_source.h"
#include "convert/trax/trax_cmdfile.h"
#include "convert/trax/trax_dmrun.h"
#include "convert/trax/trax_formats.h"
#include "convert/trax/trax_listing.h"
#include "convert/trax/trax_sourcenotes.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/replaceasked.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"

namespace zolm::convert {

namespace {

const char* const kUndefined = "< Error: File Format has not defined yet. >";
const char* const kNoName = "< Please specify file name for transferred file. >";
const char* const kSame = "< Converting files with SAME file name/format are not allowed. >";
const char* const kOverwrite = "< WARNING! Target file already exist. Press <F6> again to overwrite. >";
const char* const kBadName = "< A file name must not hold a control character. >";
const char* const kBadCode = "< The code name must be 1 to 8 characters, without a quote or a \"/\". >";
const char* const kDone = "        < ***** File conversion has been successfully done. ***** >";

TransferResult Refuse(int field, std::string message) {
    return {kit::Status::failure(std::move(message)), field, {}, {}};
}

TransferResult Done(std::vector<std::string> details) {
    return {kit::Status::success(), kFieldSourceFormat, std::move(details), {}};
}

std::string CannotOpen(const std::string& name) { return cannot_open_message(name); }

std::string HeldTarget(const std::string& name, const kit::Holder& holder) {
    return "< " + name + " is in use by " + kit::holder_words(holder.process, holder.program) + ", not written. >";
}

// The name of the format the file path holds, for a file the converter
// reads ("dBASE III", "Lotus 123 Ver 2.1"); empty for none.
std::string FormatOfFile(const std::string& path) {
    std::string code, said;
    if (CheckOwnFormats(path, &code, said) != 1) {
        char found[64] = {};
        if (filters::DFileDetectFormatCode(path.c_str(), found, sizeof found) <= 0) return {};
        code = found;
        if (code == "DBF3PLUS") code = "DBF3";
    }
    for (const SourceFormat& row : source_format_table()) {
        if (row.code != code) continue;
        const std::string_view d = row.description;
        return std::string(kit::trim_right(d.substr(0, d.find('('))));
    }
    return {};
}

// The overwrite warning for the existing file path that the target name
// shown gives (links followed), or the refusal of it. The converter's own
// earlier output (a portable file) and an empty file get the plain
// warning; any other file is named for what goes with it. A person's file
// reached through a symbolic link, or one that another name shares, is
// never written: the name typed is not the file the person would lose, and
// a replace would reach every name of it.
struct TargetCheck {
    bool refused = false;
    std::string message;
};

TargetCheck CheckExistingTarget(const std::string& shown, const std::string& path) {
    const kit::FileKind kind = kit::file_kind(path);
    if (kind == kit::FileKind::portable_file || kind == kit::FileKind::none) return {false, kOverwrite};
    const std::string format = FormatOfFile(path);
    const std::string file =
        format.empty() ? "a person's file" : std::string(format.starts_with('E') ? "an " : "a ") + format + " file";
    struct stat own {};
    if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        char end[4096];
        const ssize_t n = ::readlink(path.c_str(), end, sizeof end - 1);
        const std::string to = n > 0 ? std::string(end, static_cast<std::size_t>(n)) : std::string("another file");
        return {true, "< " + shown + " is a link to " + to + ", " + file + ": nothing was written. >"};
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_nlink > 1)
        return {true, "< " + shown + " is " + file + " that has another name too: nothing was written. >"};
    const std::string what = format.empty() ? "a person's file, not a file of this format" : file;
    const std::string goes = format.empty() ? "its contents" : format.starts_with("dBASE") ? "its records" : "its data";
    return {false,
            "< WARNING! " + shown + " is " + what + ": " + goes + " will be lost. Press <F6> again to overwrite. >"};
}

// A file put under the target's name since the transfer began (while a
// question waited for the person), or another file put in the place of
// the one the person agreed to overwrite, is asked about again.
std::optional<TransferResult> AppearedMeanwhile(const TransferRequest& r, TransferState& state,
                                                const std::string& replace_identity) {
    const auto existing = kit::resolve_name(r.target_name);
    const std::string now = existing ? kit::file_identity(*existing) : std::string();
    if (now.empty() || now == replace_identity) return std::nullopt;
    const TargetCheck check = CheckExistingTarget(r.target_name, *existing);
    state.overwrite_confirmed = !check.refused;
    state.overwrite_identity = check.refused ? std::string() : now;
    return Refuse(kFieldTargetName, check.message);
}

// The source can be read: an existing regular file that opens for reading.
bool Readable(const std::string& name) {
    const auto local = kit::resolve_name(name);
    struct stat st {};
    return local && ::stat(local->c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(local->c_str(), R_OK) == 0;
}

// A format's text without the blanks that line up the list's column.
std::string FormatName(const std::string& text) {
    std::string out;
    for (const char c : std::string(kit::trim(text)))
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
}

// What the target's name stands for on disk (its device, inode, size and
// time of its last write); empty when nothing is there.
std::string TargetState(const std::string& name) {
    const auto local = kit::resolve_name(name);
    struct stat st {};
    if (!local || ::stat(local->c_str(), &st) != 0) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Whether a new target of its format stands under the target's name since
// the transfer began (before). Targets are put in place whole, through a new
// file renamed over the name: such a file is the conversion's whole target.
bool TargetPutInPlace(const TransferRequest& r, const std::string& before) {
    const std::string now = TargetState(r.target_name);
    const auto target = kit::resolve_name(r.target_name);
    std::string ignored;
    return !now.empty() && now != before && target && RecogniseOwn(*target, r.target_code, ignored) == 1;
}

// What became of a target a conversion that ended (how: "stopped",
// "failed") did not finish, as the target stands now. A new target of its
// format there is whole, written before the end came.
std::string TargetFate(const TransferRequest& r, const std::string& before, std::string_view how) {
    const std::string& target = r.target_name;
    const std::string now = TargetState(target);
    if (before.empty() && now.empty()) return "No target " + target + " is made.";
    if (now == before) return "The target " + target + " is left as it was.";
    if (TargetPutInPlace(r, before))
        return "The target " + target + (before.empty() ? " is made" : " is replaced") + " whole: the conversion " +
               std::string(how) + " after it was written.";
    return "The target " + target + " was written before the conversion " + std::string(how) + ".";
}

// True when a message already says what became of the target (a writer's
// failure does).
bool SaysFate(std::string_view message, const std::string& target) {
    return message.find("No target " + target + " is made.") != std::string_view::npos ||
           message.find("The target " + target + " ") != std::string_view::npos;
}

// What became of a target a conversion that ended did not finish, before
// the reasons.
TransferResult SayTargetLeft(TransferResult result, const TransferRequest& r, const std::string& before,
                             std::string_view how) {
    result.details.insert(result.details.begin(), TargetFate(r, before, how));
    return result;
}

// The first line of a done conversion that a stop was asked of when it
// could no longer be stopped: the target is written.
std::string StopCameAfter(const std::string& target, const std::string& before) {
    return "The stop came after the conversion was done: the target " + target +
           (before.empty() ? " is made." : " is replaced.");
}

// A conversion stopped by the person says what became of its target, as
// the target stands now: before the reasons of the listing. A stop asked
// when the conversion could no longer be stopped (late_stop) leaves the
// target written: a done conversion says so first.
TransferResult SayTarget(TransferResult result, const TransferRequest& r, const std::string& before,
                         bool late_stop = false) {
    if (result.status.ok) result.stop_came_after = StopCameAfter(r.target_name, before);
    if (result.status.ok && late_stop) result.details.insert(result.details.begin(), result.stop_came_after);
    if (result.status.ok || result.status.message != kConversionAbort) return result;
    return SayTargetLeft(std::move(result), r, before, "stopped");
}

// A failed run of the data manager says what became of its target, before
// the reasons.
TransferResult SayFailedTarget(TransferResult result, const TransferRequest& r, const std::string& before) {
    return SayTargetLeft(std::move(result), r, before, "failed");
}

// The system's reason the data manager gave for not writing its listing
// (it says "Cannot write to ZOLMTRAX.OUT: ..."); nothing when it wrote it.
std::optional<std::string> ListingLost(const std::vector<std::string>& said) {
    const std::string head = std::string("Cannot write to ") + kListingFile + ": ";
    for (const std::string& line : said)
        if (line.starts_with(head)) return std::string(kit::trim(line.substr(head.size())));
    return std::nullopt;
}

// A line of the listing: its control characters shown, never written.
std::string Shown(std::string_view line) { return kit::shown_text(line, kit::TextSet::pc); }

// The heading of the listing "ZOLMTRAX.OUT": the files read and written.
std::string Heading(const TransferRequest& r, std::string_view eol) {
    return ListingHeading(r.source_name, FormatName(r.source_text), r.target_name, FormatName(r.target_text), eol);
}

// The listing of a conversion the converter made itself: the files it read
// and wrote, what it could not keep, and why it failed.
// fate: what became of the target of a failed conversion, when the failure
// does not say it.
kit::Status WriteOwnListing(const TransferRequest& r, const std::string& failure, const std::string& fate,
                            const std::vector<std::string>& notes) {
    std::string text = Heading(r, "\r\n");
    // A failure comes first: the notes belong to what was read before it.
    // The marker says it is an error: the form's "Error:" is not said
    // again after it.
    if (!failure.empty()) {
        std::string_view said = kit::trim(failure);
        if (said.starts_with("Error:")) said = kit::trim(said.substr(6));
        text += "\r\n *** ERROR *** " + Shown(said) + "\r\n";
        if (!fate.empty()) text += " " + Shown(fate) + "\r\n";
    }
    for (const std::string& n : notes) text += " *** NOTE *** " + Shown(n) + "\r\n";
    if (failure.empty()) text += "\r\n THE FILE IS CONVERTED.\r\n";
    return WriteListing(text);
}

// The code name for a portable file target; nothing when the user
// cancelled, a refusal when the code cannot be written. The converter's
// own writer and the data manager take any letter of the PC set.
std::optional<TransferResult> AskCode(const TransferRequest& r, TransferState& state, TransferQuestions& ask) {
    const std::optional<std::string> code = ask.AskPortCode(r.target_name);
    if (!code) return TransferResult{};
    if (!ValidCodeName(*code)) return Refuse(kFieldTargetName, kBadCode);
    state.code_name = PaddedCode(*code);
    return std::nullopt;
}

// replace_identity names the existing target the person agreed to
// overwrite (empty: none): the data manager replaces that file only.
// hold holds the target; it is let go when the data manager starts, which
// takes it itself.
// stop_asked is set when Ctrl-C was typed while the data manager ran.
// before: what the target's name stood for when the transfer began.
TransferResult ThroughDataManager(const TransferRequest& r, TransferState& state, TransferQuestions& ask,
                                  const TransferSetting& setting, const std::string& replace_identity,
                                  const std::string& before, kit::WorkLock& hold, bool& stop_asked) {
    if (!CommandFileName(r.source_name)) return Refuse(kFieldSourceName, kBadName);
    if (!CommandFileName(r.target_name)) return Refuse(kFieldTargetName, kBadName);
    CommandSides sides{r.source_code, r.source_name, {}, r.target_code, r.target_name, {}};
    if (r.source_code == "ZOLM") {
        if (!ReadPortCode(r.source_name, sides.source_port_code))
            return Refuse(kFieldSourceName, CannotOpen(r.source_name));
        if (!ValidFileCode(sides.source_port_code)) return Refuse(kFieldSourceName, kBadCode);
    }
    if (r.target_code == "ZOLM") {
        if (auto stop = AskCode(r, state, ask)) return *stop;
        sides.target_port_code = state.code_name;
        if (auto again = AppearedMeanwhile(r, state, replace_identity)) return *again;
    }
    CommandFile command;  // this transfer's, and gone with it
    // A conversion that could not write its files says what became of its
    // target, and an earlier conversion's listing goes: none stands for
    // this one. A command file refused (another converter's, whose listing
    // it is, or the user's) is only named; one whose lock the system
    // refused (a read-only folder) says what became of the target too.
    const auto not_begun = [&](kit::Status failure) {
        TransferResult failed{std::move(failure), kFieldSourceFormat, {}, {}};
        if (!command.held()) {
            // The system's refusal says "Error in writing the file ...".
            const bool by_system = failed.status.message.starts_with("Error in writing the file");
            return by_system ? SayFailedTarget(std::move(failed), r, before) : failed;
        }
        if (ListingIsOurs()) {
            RemoveOwnListing(true);
            if (!ListingIsOurs())
                failed.details.push_back(std::string("The listing of an earlier conversion in ") + kListingFile +
                                         " is removed.");
        }
        return SayFailedTarget(std::move(failed), r, before);
    };
    if (const kit::Status written = command.write(CommandFileText(sides)); !written) return not_begun(written);
    // The data manager adds its listing to the heading (its lines end in
    // LF).
    // An earlier listing that the failed write kept goes in not_begun.
    if (kit::Status begun = WriteListing(Heading(r, "\n")); !begun) {
        constexpr std::string_view kOldKept = "; the old file is kept";
        if (begun.message.ends_with(kOldKept)) begun.message.resize(begun.message.size() - kOldKept.size());
        return not_begun(kit::Status::failure(std::string("Error in writing the file \"") + kListingFile +
                                              "\": " + begun.message + "."));
    }
    ask.ShowWait("Converting with the data manager zolmdmpc ...", false);
    std::string message;
    std::vector<std::string> said;
    // The data manager holds the target from its start, waiting for it as a
    // run waits for its save file: this converter lets it go to it.
    hold.release();
    // Ctrl-C interrupts the data manager, which stops before its next case
    // and leaves the target as it was.
    Progress* progress = setting.progress;
    const auto interrupt = [progress, &stop_asked] {
        if (progress == nullptr || !progress->interrupt()) return false;
        stop_asked = true;
        return true;
    };
    const bool ran = RunDataManager(setting.program_dir, message, said, replace_identity, interrupt) == 0;
    // What the data manager could not carry over is added to its listing.
    const auto source_notes = [&r] {
        return SourceNotes(kit::resolve_name(r.source_name).value_or(r.source_name), r.source_code, r.target_code);
    };
    // A run stopped as asked says what became of its target later on.
    const bool stopped = message == kConversionAbort;
    if (!ran) {
        if (const auto lost = stopped ? std::nullopt : ListingLost(said)) {
            // Its listing could not be written: it took back what it had
            // added, which leaves the heading this transfer wrote. That goes,
            // and the box says so in place of the data manager's words.
            std::vector<std::string> details;
            for (std::string& line : said)
                if (line.find(kListingFile) == std::string::npos) details.push_back(std::move(line));
            std::string kept = std::string("The notes could not be kept in ") + kListingFile + ": " + *lost + ".";
            if (RemoveListingHolding(Heading(r, "\n")))
                kept += std::string(" ") + kListingFile + ", begun by this conversion, is removed.";
            else if (kit::resolve_name(kListingFile))
                kept += std::string(" ") + kListingFile + " holds part of them only.";
            // The data manager puts its target in place whole, through a new
            // file renamed over the name: a new file there of the target's
            // format is the conversion done.
            if (TargetPutInPlace(r, before)) {
                details.insert(
                    details.begin(),
                    {"The target " + r.target_name + (before.empty() ? " is made." : " is replaced."), kept});
                for (std::string& n : source_notes()) details.push_back(std::move(n));
                return Done(std::move(details));
            }
            TransferResult failed = Refuse(kFieldSourceFormat, message);
            failed.details = std::move(details);
            failed.details.push_back(kept);
            return SayFailedTarget(std::move(failed), r, before);
        }
        if (stopped && TargetPutInPlace(r, before)) {
            // The stop came once the data manager had put its whole target
            // in place: the conversion is done. Its listing, which ends
            // with the stop, says so after what the conversion left out.
            const std::vector<std::string> notes = source_notes();
            std::string end;
            for (const std::string& n : notes) end += " *** NOTE *** " + Shown(n) + "\n";
            end += " " + Shown(StopCameAfter(r.target_name, before)) + "\n";
            const kit::Status added = AddToListing(end);
            std::vector<std::string> details = ListingDetails();
            if (!added) {
                details.insert(details.end(), notes.begin(), notes.end());
                details.push_back(std::string("The end of the listing ") + kListingFile +
                                  " could not be written: " + added.message + ".");
            }
            return Done(std::move(details));
        }
        TransferResult failed = Refuse(kFieldSourceFormat, message);
        // Why it failed: its listing says, or, when it stopped before its
        // listing began, what it said on its console or screen.
        failed.details = ListingDetails();
        if (failed.details.empty()) failed.details = std::move(said);
        // The listing ends as the box begins: with the stop, and what
        // became of the target.
        std::string end;
        // A stop, and a data manager that could not be run, are said by
        // the converter alone.
        if (stopped || message.starts_with("* Error in running"))
            end = " *** ERROR *** " + Shown(kit::trim(message)) + "\n";
        end += " " + Shown(TargetFate(r, before, stopped ? "stopped" : "failed")) + "\n";
        if (const kit::Status added = AddToListing(end); !added)
            failed.details.push_back(std::string("The end of the listing ") + kListingFile +
                                     " could not be written: " + added.message + ".");
        return stopped ? failed : SayFailedTarget(std::move(failed), r, before);
    }
    const std::vector<std::string> notes = source_notes();
    if (!notes.empty()) {
        const auto path = kit::local_name(kListingFile);
        std::optional<std::string> text = path ? kit::read_regular_file(*path) : std::optional<std::string>();
        // A listing that cannot be read back is left as it is: the notes
        // are shown beside it, and why.
        kit::Status listed = kit::Status::failure("Cannot read the listing " + std::string(kListingFile) +
                                                  ": the notes are not added to it.");
        if (text) {
            for (const std::string& n : notes) *text += " *** NOTE *** " + Shown(n) + "\n";
            listed = WriteListing(*text);
        }
        if (!listed) {
            std::vector<std::string> details = ListingDetails();
            details.insert(details.end(), notes.begin(), notes.end());
            details.push_back(listed.message);
            return Done(std::move(details));
        }
    }
    return Done(ListingDetails());
}

// What a failure code of the work file's page pool means.
std::string PoolCodeSaid(const std::string& code) {
    static const std::pair<const char*, const char*> kSaid[] = {
        {"1007", "it could not be made"},
        {"1011", "it is full"},
        {"1014", "a page of it could not be brought into memory"},
        {"1019", "a block of it was let go that was not held"},
        {"1021", "a block was asked of it that it does not hold"},
        {"1022", "a page could not be written to it or read back"},
        {"1023", "it was asked for with a page size it cannot have"},
        {"1024", "it was asked for with more pages than it can have"},
        {"1025", "it was asked for with more pages in memory than it can have"},
    };
    for (const auto& [number, said] : kSaid)
        if (code == std::string("Code=[") + number + "]") return said;
    return "a failure of its own (" + code + ")";
}

// What the work file's page pool said while the screen held its error
// lines ("Error: Code=[N]", one a line), as one note in words: each
// failure once, in their order, with how often it came.
std::string PoolSaid(const std::string& lines) {
    std::vector<std::pair<std::string, int>> codes;
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::string line(kit::trim(std::string_view(lines).substr(at, end - at)));
        at = end + 1;
        if (line.starts_with("Error: ")) line.erase(0, 7);
        if (line.empty()) continue;
        line = PoolCodeSaid(line);
        const auto seen = std::find_if(codes.begin(), codes.end(), [&](const auto& c) { return c.first == line; });
        if (seen == codes.end()) codes.emplace_back(std::move(line), 1);
        else ++seen->second;
    }
    if (codes.empty()) return {};
    std::string said = "The converter's work file failed on the way:";
    for (std::size_t i = 0; i < codes.size(); ++i)
        said += std::string(i == 0 ? " " : "; ") + codes[i].first +
                (codes[i].second > 1 ? " (" + std::to_string(codes[i].second) + " times)" : "");
    return said + ".";
}

// The work file's note for a failure (message): none when the failure
// already gives the work file's reason in the system's words. failed is
// set when the work file failed, whether or not a note is given.
std::string PoolNoteBeside(const std::string& message, bool* failed = nullptr) {
    const std::string lines = filters::PMFTakeHeldErrorLines();
    const bool named = message.find(filters::kWorkFileNamed) != std::string::npos;
    if (failed) *failed = named || !lines.empty();
    return named ? std::string() : PoolSaid(lines);
}

// The notes a conversion could not keep in its listing, with the system's
// reason (failure: why the listing was not written). An earlier
// conversion's listing there goes too: none stands for this one.
std::string NotesNotKept(std::string failure) {
    constexpr std::string_view kOldKept = "; the old file is kept";
    if (failure.ends_with(kOldKept)) failure.resize(failure.size() - kOldKept.size());
    const auto at = failure.rfind(": ");
    std::string said = std::string("The notes could not be kept in ") + kListingFile + ": " +
                       (at == std::string::npos ? failure : failure.substr(at + 2)) + ".";
    if (ListingIsOurs()) {
        RemoveOwnListing();
        if (!ListingIsOurs())
            said += std::string(" The listing of an earlier conversion in ") + kListingFile + " is removed.";
    }
    return said;
}

// The converter's own listing of its conversion names the files and says
// what it could not keep, as the data manager's does (failure: why the
// conversion failed, empty when it converted; fate: what became of the
// target of a failed one); another's file under its name is kept. What
// the listing could not take is added to the notes.
void ListOwnConversion(const TransferRequest& r, const std::string& failure, const std::string& fate,
                       std::vector<std::string>& notes, const std::string& before) {
    if (const auto taken = ListingRefusal()) {
        notes.push_back("THE LISTING IS NOT WRITTEN: THE FILE \"" + std::string(kListingFile) +
                        "\" IS NOT A LISTING OF TRAX, AND IT IS KEPT.");
    } else if (const kit::Status listed = WriteOwnListing(r, failure, fate, notes); !listed) {
        notes.push_back(NotesNotKept(listed.message));
        if (failure.empty())
            notes.insert(notes.begin(),
                         "The target " + r.target_name + (before.empty() ? " is made." : " is replaced."));
    }
}

// before: what the target's name stood for when the transfer began.
TransferResult ByConverter(const TransferRequest& r, TransferState& state, TransferQuestions& ask, Progress* progress,
                           const std::string& replace_identity, const std::string& before) {
    if (auto stop = AskCode(r, state, ask)) return *stop;
    if (state.dbase) {
        state.names_answer = 'N';
    } else {
        const std::optional<char> answer = ask.AskNamesInFirstRow();
        if (!answer) return {};
        state.names_answer = *answer;
    }
    if (auto again = AppearedMeanwhile(r, state, replace_identity)) return *again;
    // The filter library opens the name as it stands: give it the file the
    // user's name stands for.
    const std::string source = kit::resolve_name(r.source_name).value_or(r.source_name);
    ask.ShowWait("Converting " + r.source_name + " ...", true);
    std::string message;
    std::vector<std::string> notes;
    const int written = WritePortFile(source, r.target_name, r.source_code, state.code_name, state.names_answer != 'N',
                                      message, progress, &notes);
    if (std::string pool = PoolNoteBeside(written < 0 ? message : std::string()); !pool.empty())
        notes.push_back(std::move(pool));
    // A failure, a stop too, says what became of the target, in the box and
    // in the listing alike, unless the writer's message says it.
    const std::string fate = written < 0 && !SaysFate(message, r.target_name)
                                 ? TargetFate(r, before, message == kConversionAbort ? "stopped" : "failed")
                                 : std::string();
    ListOwnConversion(r, written < 0 ? message : std::string(), fate, notes, before);
    if (written < 0) {
        // A source without a case because it is cut: the reader's notes
        // say where.
        TransferResult failed = Refuse(kFieldSourceName, message);
        if (written == -6) failed.details = std::move(notes);
        if (!fate.empty()) failed.details.insert(failed.details.begin(), fate);
        return failed;
    }
    return Done(std::move(notes));
}

}  // namespace

std::string TakePoolNote() { return PoolSaid(filters::PMFTakeHeldErrorLines()); }

const std::string& TransferResult::message() const {
    static const std::string done = kDone;
    return status ? done : status.message;
}

TransferResult Transfer(TransferRequest& r, TransferState& state, TransferQuestions& ask,
                        const TransferSetting& setting) {
    if (r.source_code.empty()) return Refuse(kFieldSourceFormat, kUndefined);
    if (r.target_code.empty()) return Refuse(kFieldTargetFormat, kUndefined);
    r.source_name = std::string(kit::trim(r.source_name));
    r.target_name = std::string(kit::trim(r.target_name));
    if (r.source_name.empty()) return Refuse(kFieldSourceName, kNoName);
    if (r.target_name.empty()) return Refuse(kFieldTargetName, kNoName);
    r.source_name = WithDefaultExtension(r.source_name, r.source_text);
    r.target_name = WithDefaultExtension(r.target_name, r.target_text);
    if (r.source_code == r.target_code) return Refuse(kFieldTargetFormat, kSame);
    // Names are compared as the files they stand for, whatever their case
    // or path.
    if (SameFile(r.source_name, r.target_name)) return Refuse(kFieldTargetName, kSame);
    if (TraxOwnFile(r.target_name))
        return Refuse(kFieldTargetName,
                      "< \"" + r.target_name + "\" is the converter's own file: name another target. >");
    const bool source_package = is_PackageFormat(r.source_code);
    if (source_package && !is_PackageFormat(r.target_code))
        return Refuse(kFieldSourceFormat,
                      "Converting ZOLM, SAS or SPSS file to other formats WILL be implemented later.");
    if (!source_package && (r.target_code == "SAS" || r.target_code == "SPSS"))
        return Refuse(kFieldSourceFormat, "Converting \"" + r.source_code + "\" file to \"" + r.target_code +
                                              "\" file WILL be implemented later.");
    state.dbase = r.source_code.starts_with("DBF");
    if (!Readable(r.source_name)) {
        state.overwrite_confirmed = false;
        return Refuse(kFieldSourceName, CannotOpen(r.source_name));
    }
    // A folder is never a target: it is named for what it is, as a folder
    // named as the source is, and no warning offers to overwrite it.
    if (const auto folder = kit::resolve_name(r.target_name); folder && kit::is_directory(*folder)) {
        state.overwrite_confirmed = false;
        return Refuse(kFieldTargetName, "< \"" + r.target_name + "\" is a folder, not a file: name a file in it. >");
    }
    // A target another program holds (a running run's listing, a data file
    // open in data entry, another converter's target, by any name or link)
    // is never written. This converter holds it from here to the end of the
    // transfer.
    // A package target is a portable file: it may replace a portable file
    // the package wrote before (the same conversion run again), so the
    // hold is taken for that kind and only the warning below stands before
    // it. Every other of the package's kinds is refused here, before any
    // question.
    kit::WorkLock hold;
    kit::WriteRule rule;
    if (const auto before = kit::resolve_name(r.target_name); before && r.target_code == "ZOLM") {
        if (kit::file_kind(*before) == kit::FileKind::portable_file) rule.writes = kit::FileKind::portable_file;
    }
    if (const kit::WriteHold held =
            kit::hold_for_write(hold, kit::local_name(r.target_name).value_or(r.target_name), rule);
        !held) {
        state.overwrite_confirmed = false;
        return Refuse(kFieldTargetName, held.holder ? HeldTarget(r.target_name, *held.holder)
                                                    : "< " + r.target_name + ": " + held.message + " >");
    }
    std::string replace_identity;
    if (const auto existing = kit::resolve_name(r.target_name)) {
        // A file of another of the package's kinds is never a target: said
        // before any warning. A package target replaces a portable file; a
        // person's file only after the warning.
        const bool own = r.target_code == "ZOLM" && kit::file_kind(*existing) == kit::FileKind::portable_file;
        if (const auto refusal = own ? std::nullopt : kit::kind_refusal(*existing, *existing, kit::FileKind::person)) {
            state.overwrite_confirmed = false;
            return Refuse(kFieldTargetName, *refusal);
        }
        // The warning is about the file there now, named for what it is:
        // another file put under the name meanwhile is warned about again.
        const TargetCheck check = CheckExistingTarget(r.target_name, *existing);
        if (check.refused) {
            state.overwrite_confirmed = false;
            return Refuse(kFieldTargetName, check.message);
        }
        const std::string identity = kit::file_identity(*existing);
        if (!state.overwrite_confirmed || identity != state.overwrite_identity) {
            state.overwrite_confirmed = true;
            state.overwrite_identity = identity;
            return Refuse(kFieldTargetName, check.message);
        }
        // One warning allows one overwrite.
        state.overwrite_confirmed = false;
        state.overwrite_identity.clear();
        replace_identity = identity;
    }
    // A conversion stopped on the way says what became of the target.
    const std::string before = TargetState(r.target_name);
    // The format check opens the file the name stands for, as the view does.
    const std::string source = kit::resolve_name(r.source_name).value_or(r.source_name);
    TakePoolNote();  // an earlier command's
    if (const kit::Status fits = ask.CheckSourceFormat(source, r.source_code); !fits) {
        bool pool_failed = false;
        std::string pool = PoolNoteBeside(fits.message, &pool_failed);
        TransferResult refused = Refuse(kFieldSourceName, fits.message);
        if (!pool_failed) return SayTarget(std::move(refused), r, before);
        // The converter's work file failed while the source was read: no
        // refusal of the file but a failed conversion, which says what
        // became of the target, in the box and in its listing alike.
        std::vector<std::string> notes;
        if (!pool.empty()) notes.push_back(std::move(pool));
        const std::string fate = TargetFate(r, before, "failed");
        ListOwnConversion(r, fits.message, fate, notes, before);
        refused.details = std::move(notes);
        refused.details.insert(refused.details.begin(), fate);
        return refused;
    }
    // Both roads leave their listing in "ZOLMTRAX.OUT": a file of the user's
    // under that name (a data-manager run's by hand too) is kept. The data
    // manager's road, which writes its listing there, is refused and
    // nothing is asked or written; the converter's own road converts and
    // says that its listing is not written.
    if (source_package)
        if (const auto refused = ListingRefusal()) return Refuse(kFieldSourceFormat, *refused);
    // A stop typed when the work could no longer be stopped is taken here
    // and answered with what became of the target: Ctrl-C on either road,
    // Esc too on the converter's own (the data manager's offers no Esc).
    Progress* progress = setting.progress;
    if (source_package) {
        bool stop_asked = false;
        TransferResult done = ThroughDataManager(r, state, ask, setting, replace_identity, before, hold, stop_asked);
        if (done.status.ok && progress != nullptr && progress->interrupt()) stop_asked = true;
        return SayTarget(std::move(done), r, before, stop_asked);
    }
    TransferResult done = ByConverter(r, state, ask, progress, replace_identity, before);
    // A failed or stopped conversion of its own has said what became of the
    // target.
    if (!done.status.ok) return done;
    const bool late_stop = progress != nullptr && progress->escape();
    return SayTarget(std::move(done), r, before, late_stop);
}

}  // namespace zolm::convert
