#include "flib/instructions/paragraphs/case_listing.h"

#include <algorithm>

#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"

namespace zolm {

CaseListingProblem case_listing_problem() {
    const PROBLM& pr = problm();
    const PROBOP& op = probop();
    CaseListingProblem p;
    p.cases = pr.ncases;
    p.labels = {pr.label[0], pr.label[1], 0};
    p.nv = pr.ntotal;
    p.word27 = pr.nderived;
    p.word28 = pr.nkept;
    p.leading = {pr.freq, pr.weight, pr.rweight};
    p.news = op.news;
    p.kept = pr.scratch_unit > 0;
    p.list_missing = op.list_missing;
    p.list_below = op.list_minimum;
    p.list_above = op.list_maximum;
    // Category names are printed when the problem has a group index: some
    // variable has names in the group store.
    const auto lnam = ws::ints(ws::LNAM);
    p.category_names = std::any_of(lnam.begin(), lnam.end(), [](std::int32_t v) { return v != 0; });
    return p;
}

void clear_case_listing_news() { probop().news = false; }

}  // namespace zolm
