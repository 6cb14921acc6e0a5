// What the menu tells about the run it comes back from: a failure that
// stopped the run is shown on the menu's screen, where the person looks,
// not only on the terminal the run wrote to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kit/files/keepwrite.h"

namespace zolm {

// What stopped the run whose listing this is, when the listing was written
// since the start-up file whose stamp is started (the run's): its first
// "*** FAILURE ***" line, or, for a listing that ends with "PROGRAM
// TERMINATED" right after an error, that error's line; nothing for a run
// that ended as it should.
std::optional<std::string> mx_run_failure(const std::string& listing, const kit::FileStamp& started);

// The same for the listing's text.
std::optional<std::string> mx_listing_failure(std::string_view text);

}  // namespace zolm
