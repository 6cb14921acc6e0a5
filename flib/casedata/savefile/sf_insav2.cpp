// INSAV2: the problem's raw data saved as a new data set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "flib/casedata/savefile/save_ahead.h"
#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sfmatrix.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/trace.h"
#include "platform/kit/base/ending.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

constexpr float kEndOfCases = -100.0f;

// Calls each(use, x) for every case of the scratch files, x holding the l
// values of the case.
template <class Each>
void each_case(std::int32_t l, std::int32_t raw, std::int32_t more, bool second, Each each) {
    const auto& pr = problm();
    auto& u = run_units();
    u.rewind(raw);
    if (second) u.rewind(more);
    std::vector<float> x(static_cast<std::size_t>(std::max(l, 0)), 0.0f);
    units::RecordPort cases(u, raw), further(u, more);
    std::span<const std::uint8_t> rec;
    const auto ntotal = std::min(static_cast<std::size_t>(std::max(pr.ntotal, 0)), x.size());
    for (;;) {
        // A run told to end stops here, between cases, as the data step
        // does: the save under way is given up in order.
        kit::end_if_signalled();
        if (cases.read(rec) != units::IOS_OK) break;
        sf::RecordIn r(rec);
        float use = 0.0f;
        if (!r.skip(8) || !r.get_real(use) || use == kEndOfCases) break;
        r.get_reals(std::span<float>(x).first(ntotal));
        if (second && further.read(rec) == units::IOS_OK) {
            sf::RecordIn m(rec);
            m.get_reals(std::span<float>(x).subspan(ntotal));
        }
        each(use, x);
    }
}

// True when F13.6, the portable file's default field, gives x back
// unchanged; the missing codes have fields of their own.
bool fits_default_field(float x, float missing) {
    if (x == missing || std::fabs(x) == 2.0f * missing) return true;
    char b[64];
    const int n = std::snprintf(b, sizeof b, "%13.6f", static_cast<double>(x));
    return n == 13 && static_cast<float>(std::strtod(b, nullptr)) == x;
}

// The variables (numbers from 1) some of whose values F13.6 cannot keep.
std::vector<std::int32_t> wide_variables(std::int32_t l, std::int32_t raw, std::int32_t more, bool second) {
    const float m = sf::missing_code();
    std::vector<bool> wide(static_cast<std::size_t>(std::max(l, 0)), false);
    each_case(l, raw, more, second, [&](float, std::vector<float>& x) {
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!wide[i] && !fits_default_field(x[i], m)) wide[i] = true;
    });
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < wide.size(); ++i)
        if (wide[i]) out.push_back(static_cast<std::int32_t>(i + 1));
    return out;
}

}  // namespace

void INSAV2(std::int32_t j1, std::int32_t j2, std::int32_t /*j3*/, std::int32_t raw, std::int32_t more) {
    STRACE("INSAV2", 0);
    const auto& pr = problm();
    if (raw <= 0 || !probop().raw_data) {
        LINUP(0, 3);
        GETSEM(kWarning, "/ RAW DATA WAS NOT INPUT, SO DATA CANNOT BE SAVED.//");
        sf::save_ahead_drop();
        sfstat().pending = false;
        STRACE("INSAV2", 1);
        return;
    }
    const std::int32_t l = ws::size(j1);
    const std::int32_t further = l - pr.ntotal;
    const auto kept = ws::ints(ws::KEPT);
    const bool beyond = std::any_of(
        kept.begin(), kept.begin() + std::min<std::ptrdiff_t>(pr.nkept, static_cast<std::ptrdiff_t>(kept.size())),
        [&](std::int32_t v) { return v > pr.ntotal; });
    const bool second = more > 0 && further > 0 && (pr.nkept == 0 || pr.nderived > 0 || beyond);
    // A portable file without a FORMAT of the user's gets fields that keep
    // every value: the cases are looked over first.
    auto& work = sf::sfwork();
    work.wide.clear();
    if (sfstat().save_form == 6 && ws::size(ws::FOUT) == 0) work.wide = wide_variables(l, raw, more, second);
    if (l > 0) RESYZE(j2, l, -1, 2);
    std::int32_t status = 0;
    if (pr.nkept == 0) {
        SFTOUR(l, 0, j1, j2, status);
    } else {
        SFTOUR(pr.nkept + pr.nderived, ws::KEPT, j1, j2, status);
    }
    work.wide.clear();
    for (const std::int32_t j : {j2, j1})
        if (ws::size(j) > 0) RESYZE(j, 0, -1, 2);
    std::int32_t answer = 1;
    if (status == 0) IUSERR(answer, 0);
    if (status == 0 && answer != 0 &&
        (second || !sf::save_ahead_take(sfstat().write_unit, sfstat().per_record, tranbk().saved))) {
        CaseWriter out(sfstat().per_record);
        each_case(l, raw, more, second, [&](float use, std::vector<float>& x) { out.write(use, x); });
    }
    sf::save_ahead_drop();
    SFREPO();
    STRACE("INSAV2", 1);
}

}  // namespace zolm
