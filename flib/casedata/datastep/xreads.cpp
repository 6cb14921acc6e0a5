#include "flib/casedata/datastep/xreads.h"

#include <algorithm>
#include <array>
#include <string>

#include "flib/casedata/datastep/datastep_readers.h"
#include "flib/casedata/records/formrc_ahead.h"
#include "flib/casedata/records/formst.h"
#include "flib/casedata/transform/trans.h"
#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/ending.h"

namespace zolm {

CASERD& caserd() {
    static CASERD s;
    return s;
}

static void reset_case_reader() { caserd() = CASERD{}; }
const LibraryReset case_reader_joins{reset_case_reader};

void MISVAL(std::int32_t n, std::span<float> x, std::span<const float> xmis, std::span<const float> xmin,
            std::span<const float> xmax) {
    const float m = pcmiss().word[0];
    const float hi = 2.0f * m, lo = -2.0f * m;
    const auto count = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t nx = std::min(count, x.size());
    for (std::size_t i = 0; i < nx; ++i) {
        float v = x[i];
        if (i < xmis.size() && v == xmis[i]) {
            x[i] = m;
            continue;
        }
        if (v == m) continue;
        if (i < xmax.size() && v > xmax[i] && xmax[i] != hi) v = hi;
        else if (i < xmin.size() && v < xmin[i] && xmin[i] != lo) v = lo;
        x[i] = v;
    }
}

void TRANSF(std::span<float>, std::int32_t, std::int32_t, float&, std::int32_t, float) { tranbk().hook = 0; }

namespace {

using cases::CaseStatus;

// The run's records each case reads, bound once: each lies where it is
// for the whole run.
struct RunRecords {
    PROBLM& pr = problm();
    TRANBK& tb = tranbk();
    CASERD& st = caserd();
    PROBOP& op = probop();
    PCMISS& miss = pcmiss();
    PCUNITS& u = pcunits();
    FORMST& fs = formst();
};

const RunRecords& run_records() {
    static const RunRecords r;
    return r;
}

constexpr float kEndWeight = -100.0f;
constexpr std::int32_t kStackedKind = 7;

// The first case of the problem: the problem's case reader is made and
// opened.
bool first_case(std::span<float> x, bool& leof) {
    auto& pr = problm();
    auto& st = caserd();
    auto& tb = tranbk();
    st.xmis = ws::floats(ws::XMIS);
    st.xmin = ws::floats(ws::XMIN);
    st.xmax = ws::floats(ws::XMAX);
    st.tind = ws::ints(ws::TIND);
    st.stacked_known = false;
    if (st.reader) st.reader->close();
    st.reader = make_datastep_reader(pr.input_kind);
    st.trans = TransRun{};
    st.trans_ahead.reset();
    st.trans_ahead_offered = false;
    st.trans_taken = 0;
    if (!st.reader->open()) {
        LINUP(0, 2);
        listing_line(" " + st.reader->status().message);
        leof = true;
        return false;
    }
    const float m = pcmiss().word[0];
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(pr.ncasev, 0)), x.size());
    std::fill_n(x.begin(), n, m);
    tb.cases[1] = tb.cases[2] = 0;
    if (!probop().raw_data && pr.input_kind == 1) {
        LINUP(2, 2);
        GETSEM(kError, "/ IN THIS PROGRAM THE INPUT TYPE MUST BE DATA, WHILE YOUR INPUT//");
        listing_line(std::string(16, ' ') + " TYPE = " + input_type() + ".  IF YOU WANT IT TREATED AS DATA,");
        listing_line(std::string(16, ' ') + "ADD THE COMMAND TYPE=DATA TO THE INPUT PARAGRAPH.");
        std::int32_t answer = 0;
        IUSERR(answer, 0);
        if (answer == 0) {
            leof = true;
            return false;
        }
        probop().raw_data = true;
        set_input_type("DATA");
    }
    if (probop().qinter && pr.input_unit == pcunits().instruction_unit() && pr.ninput != 0) {
        LINUP(2, 0);
        listing_line("");
        listing_line(" PLEASE ENTER DATA");
    }
    return true;
}

// Reads the case's values through the problem's case reader. Returns false
// when the data end here.
bool read_values(std::span<float> x, std::int32_t caseno, float& w, bool& leof) {
    const RunRecords& r = run_records();
    auto& pr = r.pr;
    auto& st = r.st;
    if (!st.reader) {
        st.reader = make_datastep_reader(pr.input_kind);
        st.reader->open();
    }
    switch (st.reader->next(x, w)) {
        case CaseStatus::read:
        case CaseStatus::read_with_errors:
            return true;
        case CaseStatus::rejected:
            w = -10.0f;
            return true;
        case CaseStatus::end:
            if (pr.input_kind >= 2 && pr.input_unit == pcunits().instruction_unit()) probop().data_end_met = true;
            leof = true;
            return false;
        case CaseStatus::failed:
            if (pr.input_kind < 2) {
                LINUP(0, 6);
                GETSEM(kError,
                       "/ EITHER:/ 1). THE INPUT UNIT NUMBER IS NOT POSITIVE,/ 2). THE NUMBER OF VARIABLES TO READ IS "
                       "NOT POSITIVE, OR/ 3). THE ZOLM INPUT AND OUTPUT FILES ARE THE SAME,/ WHICH IS NOT ALLOWED IN "
                       "THIS PROGRAM.//");
            } else {
                LINUP(0, 2);
                BLINTG(caseno, 66, 7);
                GETSEM(kError, "* I/O ERROR ENCOUNTERED WHILE READING CASE NUMBER**");
            }
            leof = true;
            return false;
        case CaseStatus::ended:
            break;
    }
    leof = true;
    return false;
}

// The problem's transformations, found where the data are read ahead.
// Read for every line by the threads that read ahead: on cache lines of
// its own.
class alignas(kit::kCacheLine) TransformedAhead final : public readers::CaseWork {
public:
    explicit TransformedAhead(std::shared_ptr<const TransAhead> t) : t_(std::move(t)) {}
    bool evaluate(const std::byte* values, std::size_t n, std::byte* out) const override {
        return t_->evaluate(values, n, out);
    }

private:
    std::shared_ptr<const TransAhead> t_;
};

// After the first case the transformations run: the reading ahead
// evaluates them on each record it takes whole, when they are statements
// whose values follow from the record's values alone and the input's
// missing values are applied after them.
void offer_transformations(std::span<const float> x) {
    auto& st = caserd();
    st.trans_ahead_offered = true;
    const auto& pr = problm();
    const auto& ahead = formst().ahead;
    // The lines keep no room for the results where the reader reads ahead
    // itself (a single core): there the statements would cost what they
    // cost on the case, and the copies to and from the results besides.
    if (!ahead || !ahead->takes_case_work() || pr.timing == 1 || pr.ninput < 1) return;
    auto t = st.trans.ahead(x, pr.ninput);
    if (!t) return;
    if (ahead->set_case_work(std::make_shared<TransformedAhead>(t), 4 * t->targets().size()))
        st.trans_ahead = std::move(t);
}

// The problem's transformations on the case: the values evaluated for it
// where its record was read ahead, when there are any, else the run.
void transform(CASERD& st, const FORMST& fs, std::span<float> x, std::int32_t caseno, float& w) {
    if (st.trans_ahead && fs.taken_whole != nullptr && fs.ahead) {
        if (const std::byte* out = fs.ahead->case_results(fs.taken_whole);
            out != nullptr && st.trans.take(x, caseno, w, *st.trans_ahead, out)) {
            ++st.trans_taken;
            return;
        }
    }
    st.trans.run(x, caseno, w);
    if (!st.trans_ahead_offered) offer_transformations(x);
}

}  // namespace

void XREADS(std::span<float> x, bool& leof, float& w) {
    const RunRecords& r = run_records();
    auto& pr = r.pr;
    auto& tb = r.tb;
    auto& st = r.st;
    leof = false;
    // A run told to end (SIGTERM, a hang-up) stops here, between cases, as
    // it stops at a key wait.
    kit::end_if_signalled();
    if (tb.cases[0] <= 0 && !first_case(x, leof)) return;

    const float m = r.miss.word[0];
    const auto nx = x.size();
    const auto ntotal = std::min<std::size_t>(static_cast<std::size_t>(std::max(pr.ntotal, 0)), nx);
    if (r.op.reset_each_case) std::fill_n(x.begin(), ntotal, m);
    const std::size_t nkinds = std::min(ntotal, st.tind.size());
    if (!st.stacked_known || st.stacked_of != nkinds) {
        st.nstacked = 0;
        for (std::size_t i = 0; i < nkinds; ++i) {
            if (st.tind[i] != kStackedKind) continue;
            st.stacked[static_cast<std::size_t>(st.nstacked++)] = static_cast<std::int32_t>(i + 1);
            if (st.nstacked == 5) break;
        }
        st.stacked_of = nkinds;
        st.stacked_known = true;
    }
    const std::int32_t nstacked = st.nstacked;

    w = 1.0f;
    const std::int32_t caseno = tb.cases[0] + 1;
    const std::int32_t k = r.u.problem_count();
    bool rejected = false;
    FORMST& fs = r.fs;
    if (pr.ninput != 0) {
        fs.taken_whole = nullptr;
        if (!read_values(x, caseno, w, leof)) return;
        rejected = w == -10.0f && pr.input_kind >= 2;
    }
    if (!rejected) {
        if (pr.timing == 1 && pr.ninput > 0) MISVAL(pr.ninput, x, st.xmis, st.xmin, st.xmax);
        if (tb.hook == 1) TRANSF(x, caseno, k, w, pr.ncasev, m);
        if (!tb.entry.empty() && tb.entry[0].ncode > 0) transform(st, fs, x, caseno, w);
        if (pr.timing == 0) MISVAL(pr.ntotal, x, st.xmis, st.xmin, st.xmax);
        if (w >= 0.0f) {
            ++tb.cases[1];
            if (w == m) w = 0.0f;
            if (w > 0.0f) ++tb.cases[2];
            if (pr.blank != 2 && pr.blank_nonzero != 0) {
                const float blank = r.miss.word[1];
                const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(pr.ncasev, 0)), nx);
                for (std::size_t i = 0; i < n; ++i)
                    if (x[i] == blank) x[i] = 0.0f;
            }
        } else if (w == kEndWeight) {
            leof = true;
            return;
        }
    }
    if (nstacked > 0) {
        const auto lnam = ws::ints(ws::LNAM);
        const auto nams = ws::names(ws::NAMS);
        const auto lval = ws::ints(ws::LVAL);
        auto vals = ws::floats(ws::VALS);
        STKFIL(x, std::span<const std::int32_t>(st.stacked.data(), static_cast<std::size_t>(nstacked)), nstacked, lnam,
               nams, lval, vals);
    }
    ++tb.cases[0];
}

}  // namespace zolm
