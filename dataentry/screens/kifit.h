// A case file that does not hold whole records of the length its definition
// file gives: the two files disagree (a run that ended between writing the
// one and the other, or files copied from different saves). The user is
// offered the way out that keeps everything: the definitions kept in
// <name>.DAK when they fit the cases, else the cases kept in <name>.BAK
// when they fit the definitions, else only the whole records.
#pragma once

#include <string>

#include "dataentry/screens/kitable.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// Run before the case store of s is opened on file. Nothing happens when
// the case file fits (or does not exist). Otherwise the user is asked:
// the fitting definitions replace s.f and are written as the definition
// file (the others kept in .DAK); or the fitting cases are opened and
// written as the case file (the others kept in .BAK), opened set; or only
// the whole records are opened, opened set. A failure when the user took
// none of them, or when writing failed (its message).
kit::Status fit_cases(Session& s, const std::string& file, bool& opened);

}  // namespace zolm::ki
