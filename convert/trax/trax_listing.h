// The listing "ZOLMTRAX.OUT" a transfer leaves for the user: the
// converter's heading (the files read and written), then what the data
// manager or the converter itself says about the conversion. The heading
// marks the file as the converter's: any other file under that name (the
// user's own, a directory) is never replaced or removed, and a transfer is
// refused while it is there. A symbolic link there is replaced by the
// listing, never written through, as the work files' are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kit/base/status.h"

namespace zolm::convert {

// The heading's first line, after an empty one.
inline constexpr const char* kListingTitle = " ZOLM IMPORT/EXPORT DATA FILES";

// The refusal of a transfer while "ZOLMTRAX.OUT" is another file.
inline constexpr const char* kListingTaken =
    "< The file \"ZOLMTRAX.OUT\" is not a listing of trax: rename it to transfer. >";

// The refusal of a transfer through the data manager while "ZOLMTRAX.OUT"
// is the listing of a data-manager run by hand.
inline constexpr const char* kListingByHand =
    "< \"ZOLMTRAX.OUT\" is of a data-manager run by hand: rename it to transfer. >";

// What keeps the data manager's road from "ZOLMTRAX.OUT": kListingByHand,
// kListingTaken, or nothing when the converter may write it.
std::optional<std::string> ListingRefusal();

// True when "ZOLMTRAX.OUT" is a regular file (not a link) whose first line
// that is not empty is kListingTitle.
bool ListingIsOurs();
// True when "ZOLMTRAX.OUT" is there and is neither a listing of the
// converter nor a symbolic link: a transfer would replace another's file.
bool ListingTaken();

// The heading of a listing: the title, then the source and the target
// with their formats, each line ended by eol.
std::string ListingHeading(const std::string& source_name, const std::string& source_format,
                           const std::string& target_name, const std::string& target_format, std::string_view eol);

// Writes text as the whole listing, replacing an earlier listing of the
// converter through a new file renamed over it (a link found under the
// name is replaced, never written through). The caller has checked
// ListingTaken(). The session takes its mark when it does not hold it yet
// and no other live session does.
kit::Status WriteListing(std::string_view text);

// Removes the listing when it holds text and nothing more, as
// WriteListing(text) left it: a listing this transfer began and nothing was
// added to. Called while the transfer holds the command file. True when it
// is removed.
bool RemoveListingHolding(std::string_view text);

// The name a live converter session holds its mark on.
inline constexpr const char* kSessionMark = "ZOLMTRAX.SES";

// The start of a converter session: it takes the session's mark and
// removes the listing of an earlier session (RemoveOwnListing). While
// another live session holds the mark, the listing there may be that
// session's: it stays, and this session takes the mark when it writes a
// listing of its own and nobody holds it then.
void StartListingSession();

// Lets the session's mark go (it goes at the end of the program anyway).
void EndListingSession();

// Removes an earlier listing of the converter; any other file of that name
// stays as it is, and so does the listing of a transfer another converter
// runs in the directory meanwhile. holding_command: the caller holds the
// command file itself, so that no other converter's transfer runs here.
void RemoveOwnListing(bool holding_command = false);

// Adds text at the end of the converter's listing; a failure when it is
// not there or cannot be written.
kit::Status AddToListing(std::string_view text);

}  // namespace zolm::convert
