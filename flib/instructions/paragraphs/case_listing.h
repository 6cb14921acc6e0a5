// What the case listing reads of the problem: the label variables, the
// selection switches of the PRINT paragraph and whether category names are
// printed, taken from the problem's records and the group store.
#pragma once

#include "flib/runtime/base/services.h"

namespace zolm {

// The current problem's words and switches as the case listing reads them.
CaseListingProblem case_listing_problem();
// The news was listed: the problem no longer asks for it.
void clear_case_listing_news();

}  // namespace zolm
