// What the menu tells about the run it comes back from: a failure that
// stopped the run is shown on the menu's screen, where the person looks,
// not only on the terminal the run wrote to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kit/files/keepwrite.h"

namespace zolm {

// What stopped the run whose listing this is, when status (the run's exit
// code, when known) says it failed or is not known: the line of the
// listing written since the start-up file whose stamp is started (the
// run's) that says so (mx_listing_failure), else, for a run whose exit
// code says it failed, that code and the listing's name (or, when there is
// no such listing, the run's work folder work or the listing's folder when
// one does not exist, else that none was written); nothing for a run that
// ended as it should.
std::optional<std::string> mx_run_failure(const std::string& listing, const kit::FileStamp& started,
                                          std::optional<int> status = std::nullopt, const std::string& work = "");

// The same for the listing's text (its last run's part): the message that
// decided how the run ended. Its first "*** FAILURE ***" line; else, when
// the error decision stopped the run ("SEE ERROR MESSAGE ABOVE."), the
// last "*** ... ERROR", "*** MISTAKE ***" or "++ D A T A   E R R O R" line
// above the stop (its first "*** WARNING ***" when the strict error level
// stopped it on one); else its last "*** ... ERROR" or "*** MISTAKE ***"
// line (or "*** THE PLOTS OF THIS PROBLEM WERE NOT ADDED TO PLOTFILE"),
// wherever it stands; else its first data error. When failed is
// false (the exit code is not known) only one that "PROGRAM TERMINATED"
// follows. A case the transformations deleted ("*** TRANSFORMATION ERROR
// - ON CASE") is a note on that case, never the deciding message. The line
// above it that names its paragraph (the unread text of a paragraph) or
// holds the instruction text it could not read past, and the lines under
// it that belong to it (up to an empty line, a new page, the next message
// or a per-case line: a note on a case, a row of the case table; the
// paragraph such text deleted included) come with it, each after a line
// end.
std::optional<std::string> mx_listing_failure(std::string_view text, bool failed = false);

}  // namespace zolm
