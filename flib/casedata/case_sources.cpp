// The case reader's sources: the formatted and free-format readers over the
// problem's words, with the per-problem arrays the reader took at the first
// case.
#include <algorithm>

#include "flib/casedata/formrc.h"
#include "flib/casedata/freerc.h"
#include "flib/casedata/sfread.h"
#include "flib/casedata/trans.h"
#include "flib/casedata/xreads.h"
#include "flib/instructions/problem_records.h"
#include "flib/instructions/records.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/problm.h"

namespace zolm {

// Each of the four callbacks set here reads the problem, unit and reader records when it is
// called, not when it is installed, so every case sees the values current at that moment.
void install_case_sources() {
    auto& src = case_sources();
    src.formatted = [](std::span<float> x, std::int32_t caseno, std::span<char> rec, std::span<char> mark) {
        auto& pr = problm();
        auto& u = pcunits();
        auto& st = caserd();
        // The status starts at 0, and the lambda returns whatever value FORMRC leaves in it,
        // unchanged.
        std::int32_t stat = 0;
        // The compiled format ends with spare words: its own words are
        // all the reader follows.
        FORMRC(x, stat, caseno, rec, mark, std::max(st.words_per_record, 1), st.vnam, st.forq, u[1], probop().qinter,
               pr.ninput, pr.input_unit, pr.label[0], pr.label[1], pr.blank, pr.format_cases, std::max(pr.mult, 1),
               pr.reclen, pr.column, pr.error_count, pr.errlim, pr.mchar, pr.word26, u[2], u[5], u[6], u[7], u[14],
               u.page_lines(), st.pending_unit, u[28], pcmiss().word[0], pcmiss().word[1], input_type(), u[19],
               pr.timing);
        return stat;
    };
    // This callback follows the formatted one, but it gives FREERC the input kind, the total
    // variable count and the tind and ints arrays instead of the compiled format's names and
    // codes.
    src.free_format = [](std::span<float> x, std::int32_t caseno, std::span<char> rec, std::span<char> mark) {
        auto& pr = problm();
        auto& u = pcunits();
        auto& st = caserd();
        std::int32_t stat = 0;
        FREERC(x, stat, caseno, rec, mark, std::max(st.words_per_record, 1), pr.ninput, pr.input_unit, pr.label[0],
               pr.label[1], pr.input_kind, pr.format_cases, pr.reclen, pr.column, pr.error_count, pr.errlim, pr.mchar,
               pcmiss().word[0], u[2], u[5], u[6], u[7], st.pending_unit, u[28], probop().qinter, pr.ntotal, st.tind,
               st.ints, pr.timing);
        return stat;
    };
    src.transform = [](std::span<float> x, std::int32_t caseno, std::int32_t k, float& w) {
        // The weight w is the caller's own variable, passed through by reference.
        TRANS(x, caseno, k, w, 1);
    };
    src.save_file = [](std::span<float> x, float& w) {
        std::int32_t kind = 0;
        // SFDINP gets x as both of its value arrays. kind is whatever SFDINP leaves; the save-file
        // reader elsewhere treats -1 as the end and anything below -1 as unreadable.
        SFDINP(w, x, x, caserd().suse, kind, sfstat().read_nvars);
        return kind;
    };
}

}  // namespace zolm
