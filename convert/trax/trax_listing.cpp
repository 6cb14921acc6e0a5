#include "convert/trax/trax_listing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "convert/trax/trax_cmdfile.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"

namespace zolm::convert {

namespace {

// The file a write of the listing replaces: one found without regard to
// case included.
std::string ListingPath() { return kit::local_name(kListingFile).value_or(kListingFile); }

// Removes the listing at path: only a listing of the converter, while a
// command file's lock is held (the transfer's own, or the probe of one).
bool Unlink(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// The mark of this converter session: held from its start, or from its
// first listing while another session held it then.
kit::WorkLock& SessionMark() {
    static kit::WorkLock mark;
    return mark;
}

// Takes the session's mark in the working directory unless this session
// holds it there already: true when this session holds it now, or when
// no lock could be made at all (a read-only directory); false while
// another live session holds it.
bool HoldSessionMark() {
    const auto name = kit::local_name(kSessionMark);
    if (!name) return true;
    kit::WorkLock& mark = SessionMark();
    if (mark.holds(*name)) return true;
    return mark.take(*name) || !mark.busy();
}

}  // namespace

void StartListingSession() {
    if (HoldSessionMark()) RemoveOwnListing();
}

void EndListingSession() { SessionMark().release(); }

bool ListingIsOurs() {
    const std::string path = ListingPath();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The heading comes after one empty line, ended by CR LF or LF.
    const std::string_view title = kListingTitle;
    const auto head = kit::read_regular_file(path, title.size() + 8);
    if (!head) return false;
    const std::string_view text = *head;
    const std::size_t start = text.find_first_not_of("\r\n");
    return start != std::string_view::npos && start <= 2 && text.substr(start).starts_with(title) &&
           (text.size() == start + title.size() || text[start + title.size()] == '\r' ||
            text[start + title.size()] == '\n');
}

bool ListingTaken() {
    struct stat st {};
    if (::lstat(ListingPath().c_str(), &st) != 0) return errno != ENOENT;
    return !S_ISLNK(st.st_mode) && !ListingIsOurs();
}

std::optional<std::string> ListingRefusal() {
    if (!ListingTaken()) return std::nullopt;
    // The data manager's listing names its input file first: a run by hand
    // left it, without the converter's heading.
    const auto head = kit::read_regular_file(ListingPath(), 4096);
    if (head &&
        (head->find("\nINPUT FILE\n") != std::string::npos || head->find("\nINPUT FILE\r\n") != std::string::npos) &&
        head->find("FILE. . . IS") != std::string::npos)
        return std::string(kListingByHand);
    return std::string(kListingTaken);
}

std::string ListingHeading(const std::string& source_name, const std::string& source_format,
                           const std::string& target_name, const std::string& target_format, std::string_view eol) {
    const std::string n(eol);
    return n + kListingTitle + n + n + " INPUT FILE . . IS " + source_name + "  (" + source_format + ")" + n +
           " OUTPUT FILE. . IS " + target_name + "  (" + target_format + ")" + n + n;
}

// The listing is for people: its letters are written in UTF-8, as the
// data manager's part of it is.
kit::Status WriteListing(std::string_view text) {
    HoldSessionMark();
    return kit::rewrite_own_file(kListingFile, kit::pc_to_utf8(text));
}

bool RemoveListingHolding(std::string_view text) {
    const std::string path = ListingPath();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::string written = kit::pc_to_utf8(text);
    const auto now = kit::read_regular_file(path, written.size() + 1);
    return now && *now == written && ListingIsOurs() && Unlink(path);
}

void RemoveOwnListing(bool holding_command) {
    // The listing of a transfer that another converter runs in the
    // directory now (it holds the command file) is being written: it stays.
    kit::WorkLock probe;
    if (!holding_command) {
        const auto command = kit::local_name(kCommandFile);
        if (!command || !probe.take(*command)) return;
    }
    if (ListingIsOurs()) Unlink(ListingPath());
}

kit::Status AddToListing(std::string_view text) {
    if (!ListingIsOurs()) return kit::Status::failure(std::string(kListingFile) + " is not there");
    const auto now = kit::read_regular_file(ListingPath());
    if (!now) return kit::Status::failure(std::string("cannot read ") + kListingFile);
    return kit::rewrite_own_file(kListingFile, *now + kit::pc_to_utf8(text));
}

}  // namespace zolm::convert
