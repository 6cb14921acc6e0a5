// INSAV2: the problem's raw data saved as a new data set.
#include <algorithm>
#include <vector>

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
#include "platform/units/iostat.h"

namespace zolm {

namespace {

constexpr float kEndOfCases = -100.0f;

// Copies the cases of the scratch files into data records.
void copy_cases(std::int32_t l, std::int32_t raw, std::int32_t more, bool second) {
    const auto& pr = problm();
    auto& u = run_units();
    u.rewind(raw);
    if (second) u.rewind(more);
    std::vector<float> x(static_cast<std::size_t>(std::max(l, 0)), 0.0f);
    units::RecordPort cases(u, raw), further(u, more);
    std::span<const std::uint8_t> rec;
    CaseWriter out(sfstat().per_record);
    const auto ntotal = std::min(static_cast<std::size_t>(std::max(pr.ntotal, 0)), x.size());
    for (;;) {
        if (cases.read(rec) != units::IOS_OK) break;
        sf::RecordIn r(rec);
        float use = 0.0f;
        if (!r.skip(8) || !r.get_real(use) || use == kEndOfCases) break;
        r.get_reals(std::span<float>(x).first(ntotal));
        if (second && further.read(rec) == units::IOS_OK) {
            sf::RecordIn m(rec);
            m.get_reals(std::span<float>(x).subspan(ntotal));
        }
        out.write(use, x);
    }
}

}  // namespace

void INSAV2(std::int32_t j1, std::int32_t j2, std::int32_t /*j3*/, std::int32_t raw, std::int32_t more) {
    STRACE("INSAV2", 0);
    const auto& pr = problm();
    if (raw <= 0 || !probop().raw_data) {
        LINUP(0, 3);
        GETSEM(kWarning, "/ RAW DATA WAS NOT INPUT, SO DATA CANNOT BE SAVED.//");
        STRACE("INSAV2", 1);
        return;
    }
    const std::int32_t l = ws::size(j1);
    const std::int32_t further = l - pr.ntotal;
    if (l > 0) RESYZE(j2, l, -1, 2);
    std::int32_t status = 0;
    if (pr.nkept == 0) {
        SFTOUR(l, 0, j1, j2, status);
    } else {
        SFTOUR(pr.nkept + pr.nderived, ws::KEPT, j1, j2, status);
    }
    for (const std::int32_t j : {j2, j1})
        if (ws::size(j) > 0) RESYZE(j, 0, -1, 2);
    std::int32_t answer = 1;
    if (status == 0) IUSERR(answer, 0);
    if (status == 0 && answer != 0) {
        const auto kept = ws::ints(ws::KEPT);
        const bool beyond = std::any_of(
            kept.begin(), kept.begin() + std::min<std::ptrdiff_t>(pr.nkept, static_cast<std::ptrdiff_t>(kept.size())),
            [&](std::int32_t v) { return v > pr.ntotal; });
        const bool second = more > 0 && further > 0 && (pr.nkept == 0 || pr.nderived > 0 || beyond);
        copy_cases(l, raw, more, second);
    }
    SFREPO();
    STRACE("INSAV2", 1);
}

}  // namespace zolm
