// INTRNS: a further TRANSFORM paragraph compiled into block 1 and run over
// the stored cases of the problem, the transformed cases written to a new
// scratch file. The problem's arrays are brought up to date only once every
// case has been read and written, so that a failure leaves them as they were.
#include "flib/casedata/datastep/intrns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flib/casedata/datastep/xreads.h"
#include "flib/casedata/transform/trans.h"
#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/trwords.h"
#include "flib/instructions/transform/trcomp.h"
#include "flib/instructions/transform/trerr.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// A stored record whose weight holds this value marks the end of the cases: run() stops there, and
// it writes such a record itself after the last case.
constexpr float kEndWeight = -100.0f;
// Each stored record starts with a 32-bit count, a 32-bit case number and a float weight, followed
// by one 4-byte value per variable.
constexpr std::size_t kHead = 12;  // count, case number, weight
// Only the first five type-7 variables among the problem's own are handed to STKFIL; any others
// are left out.
constexpr std::size_t kMaxStacked = 5;
constexpr std::int32_t kStackedType = 7;
// take_description gives each added variable this type in TIND.
constexpr std::int32_t kNewType = 6;

// Reads the bytes low first, whatever the host's order: the bytes 01 02 00 00 give 513.
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float get_float(const std::uint8_t* p) {
    const std::uint32_t u = get32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Writes the low byte first, the mirror of get32, so a record written here reads back the same
// way.
void put32(std::vector<std::uint8_t>& out, std::uint32_t u) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void put_float(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    put32(out, u);
}

void error_message(std::int32_t ndirect, std::int32_t nbuf, const std::string& text) {
    LINUP(ndirect, nbuf);
    GETSEM(kError, text);
}

// The highest derived variable (nv + 1 .. nv + nder) the block refers to,
// counted from nv + 1; 0 when none.
std::int32_t highest_derived(const TRANBK::Entry& e, std::int32_t nv, std::int32_t nder) {
    // Example: with nv 10 and nder 3, an operand word -12 (kTargetBase above 12) names variable
    // 12, which is derived variable 2.
    std::int32_t maxd = 0;
    // The scan is bounded by both ncode and the code's real size, so a negative or overlong ncode
    // cannot read past the code.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(e.ncode, 0)), e.code.size());
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t w = e.code[k];
        // The loop skips the count word and that many case numbers, treating a negative count as
        // 0.
        if (w >= trwords::kOmit && w <= trwords::kCountBase) {
            // A case list: its count and case numbers are no operands.
            if (k + 1 < n) k += 1 + static_cast<std::size_t>(std::max(e.code[k + 1], 0));
            continue;
        }
        if (w >= 0) continue;
        // Variable operands are negative words, and the remainder modulo kTargetBase gives the
        // variable number.
        const std::int64_t v = (-static_cast<std::int64_t>(w)) % trwords::kTargetBase;
        if (v > nv && v <= static_cast<std::int64_t>(nv) + nder)
            maxd = std::max(maxd, static_cast<std::int32_t>(v - nv));
    }
    return maxd;
}

// The problem's arrays as they will be after the run.
struct Description {
    std::vector<Name8> vnam;
    std::vector<float> xmis, xmax, xmin;
    std::vector<std::int32_t> vuse;
    std::int32_t ntot = 0, ntotu = 0, ncasev = 0;
};

Description describe(const std::vector<Name8>& compiled, std::int32_t p22, std::int32_t nder, std::int32_t added) {
    const auto& pr = problm();
    const float m = pcmiss().word[0];
    Description d;
    // Example: p22 20, 2 added and nuse 15 give ntot 22 and ntotu 17, with ncasev the larger of
    // ninput and 22.
    d.ntot = p22 + added;
    d.ntotu = pr.nuse + added;
    d.ncasev = std::max(pr.ninput, d.ntot);
    // The new names follow the problem's own; the derived ones go.
    d.vnam.assign(compiled.begin(), compiled.begin() + p22);
    const auto from = static_cast<std::size_t>(p22 + nder);
    // The added names sit in compiled after the nder derived ones, so they are copied from index
    // p22 + nder.
    for (std::size_t i = from; i < from + static_cast<std::size_t>(added) && i < compiled.size(); ++i) {
        d.vnam.push_back(compiled[i]);
    }
    d.xmis = ws::floats(ws::XMIS);
    d.xmax = ws::floats(ws::XMAX);
    d.xmin = ws::floats(ws::XMIN);
    d.vuse = ws::ints(ws::VUSE);
    // With nothing added, the arrays stay as the workspace holds them, and only the counts change.
    if (added <= 0) return d;
    const auto n = static_cast<std::size_t>(d.ncasev);
    // Limits are extended only when the case vector grows. New slots get the missing code m, a
    // maximum of 2m and a minimum of -2m, the three values count_missing treats as missing.
    if (pr.ncasev + 1 <= d.ncasev) {
        for (auto* v : {&d.xmis, &d.xmax, &d.xmin}) v->resize(std::max(v->size(), n), 0.0f);
        for (std::size_t i = static_cast<std::size_t>(std::max(pr.ncasev, 0)); i < n; ++i) {
            d.xmis[i] = m;
            d.xmax[i] = 2 * m;
            d.xmin[i] = -2 * m;
        }
    }
    d.vnam.resize(std::max(d.vnam.size(), n), name8(""));
    // This covers every slot, old ones included: any blank name at slot 23 becomes "X(23)".
    for (std::size_t i = 0; i < n; ++i) {
        if (name_view(d.vnam[i]).empty()) d.vnam[i] = name8("X(" + std::to_string(i + 1) + ")");
    }
    d.vuse.resize(static_cast<std::size_t>(std::max(d.ntotu, 0)), 0);
    // Added variable j gets use position nuse + j, pointing to variable p22 + j. With nuse 15 and
    // p22 20, entry 16 holds 21.
    for (std::int32_t j = 1; j <= added; ++j) {
        const std::int32_t at = pr.nuse + j;
        if (at >= 1 && at <= d.ntotu) d.vuse[static_cast<std::size_t>(at - 1)] = p22 + j;
    }
    return d;
}

// The run over the cases: reads IUNIT (and IDER), writes SCR.
class Rerun {
public:
    Rerun(std::int32_t in, std::int32_t der, std::int32_t nv, std::int32_t p22, std::int32_t nder, std::int32_t maxd,
          std::int32_t added, const Description& d)
        : in_(in), der_(der), nv_(nv), p_(p22), nder_(nder), maxd_(maxd), added_(added), d_(d) {
        m_ = pcmiss().word[0];
        // x_ holds the p22 problem variables, then the nder derived ones, then the added ones. It
        // starts filled with the missing code and has one spare slot.
        x_.assign(static_cast<std::size_t>(std::max({d.ncasev, p22 + nder + std::max(added, 0), nv})) + 1, m_);
        const auto tind = ws::ints(ws::TIND);
        const std::int32_t lim = std::min<std::int32_t>(p22, static_cast<std::int32_t>(tind.size()));
        for (std::int32_t i = 1; i <= lim && stacked_.size() < kMaxStacked; ++i) {
            if (tind[static_cast<std::size_t>(i - 1)] == kStackedType) stacked_.push_back(i);
        }
        // The group arrays are loaded only when STKFIL will run.
        if (!stacked_.empty()) {
            lnam_ = ws::ints(ws::LNAM);
            lval_ = ws::ints(ws::LVAL);
            vals_ = ws::floats(ws::VALS);
            nams_ = ws::names(ws::NAMS);
        }
        ints_ = ws::ints(ws::INTS);
    }

    // Runs every case into out; false after a message.
    bool run(std::int32_t out);
    // The same for records of nv_ words holding the case vector from word
    // first on and the weight at word wold (an integer when int_weight),
    // which goes to word wnew; the new variables follow the case vector.
    bool run_words(std::int32_t out, std::int32_t first, std::int32_t wold, std::int32_t wnew, bool int_weight);
    // The group store's values, as STKFIL left them.
    void keep_groups() const {
        if (!stacked_.empty()) ws::store_floats(ws::VALS, vals_);
    }

private:
    // Position in x_ of variable v after the run (1..ntot).
    std::size_t slot(std::int32_t v) const { return static_cast<std::size_t>(v <= p_ ? v - 1 : v - 1 + nder_); }
    bool read_derived(std::int64_t record);
    void codes();
    std::int32_t count_missing() const;

    std::int32_t in_, der_, nv_, p_, nder_, maxd_, added_;
    const Description& d_;
    float m_ = 0;
    std::vector<float> x_;
    std::vector<std::int32_t> stacked_, lnam_, lval_, ints_;
    std::vector<float> vals_;
    std::vector<Name8> nams_;
};

// Reads one record of the derived file per stored case. Only the first maxd_ floats are needed,
// and they go to x_ from slot p_ on.
bool Rerun::read_derived(std::int64_t record) {
    std::vector<std::uint8_t> data;
    const int st = run_units().read_record(der_, data);
    // A read failure or a record shorter than maxd_ floats ends the run. The message gives the
    // stored-case record number.
    if (st != 0 || data.size() < static_cast<std::size_t>(maxd_) * 4) {
        error_message(0, 2,
                      "/ THE FILE OF DERIVED VARIABLES ENDS OR IS DAMAGED AT RECORD " + std::to_string(record) +
                          ".  THE TRANSFORMATIONS ARE NOT APPLIED.//");
        return false;
    }
    for (std::int32_t i = 0; i < maxd_; ++i) {
        x_[static_cast<std::size_t>(p_ + i)] = get_float(data.data() + 4 * static_cast<std::size_t>(i));
    }
    return true;
}

// The codes and limits of the problem's variables, then of the new ones
// (which stand behind the derived values).
void Rerun::codes() {
    // tail skips the first p entries of a limit array, so the limits of new variable p22 + j line
    // up with its slot past the derived block.
    const auto p = static_cast<std::size_t>(p_);
    const auto tail = [&](const std::vector<float>& v) {
        return std::span<const float>(v).subspan(std::min(p, v.size()));
    };
    // MISVAL runs twice: once over the problem's own slots, and once over the added ones, which
    // sit behind the nder derived slots.
    MISVAL(p_, x_, d_.xmis, d_.xmin, d_.xmax);
    MISVAL(added_, std::span<float>(x_).subspan(p + static_cast<std::size_t>(nder_)), tail(d_.xmis), tail(d_.xmin),
           tail(d_.xmax));
}

std::int32_t Rerun::count_missing() const {
    std::int32_t n = 0;
    // Only use entries within both ntotu and vuse count. Variables whose INTS word is negative are
    // skipped.
    const auto nu = std::min<std::size_t>(static_cast<std::size_t>(std::max(d_.ntotu, 0)), d_.vuse.size());
    for (std::size_t k = 0; k < nu; ++k) {
        const std::int32_t v = d_.vuse[k];
        if (v < 1 || v > d_.ntot) continue;
        if (static_cast<std::size_t>(v) <= ints_.size() && ints_[static_cast<std::size_t>(v - 1)] < 0) continue;
        const float value = x_[slot(v)];
        if (value == m_ || value == 2 * m_ || value == -2 * m_) ++n;
    }
    return n;
}

bool Rerun::run(std::int32_t out) {
    // Values past the problem's own p22 are not transformed. They are carried in tail and written
    // behind the new variables.
    const std::int32_t ncase = std::min(nv_, p_);
    const std::size_t need = kHead + 4 * static_cast<std::size_t>(nv_);
    const bool reset_new = probop().reset_each_case;
    const auto first_new = static_cast<std::size_t>(p_ + nder_);
    std::vector<std::uint8_t> data, rec;
    std::vector<float> tail;
    for (std::int64_t record = 1;; ++record) {
        const int st = run_units().read_record(in_, data);
        // Both the end of the file (-1) and an end-marker record stop the loop without an error.
        if (st == -1) break;
        if (st != 0 || data.size() < need) {
            error_message(0, 2,
                          "/ THE STORED CASES ARE DAMAGED AT RECORD " + std::to_string(record) +
                              ".  THE TRANSFORMATIONS ARE NOT APPLIED.//");
            return false;
        }
        const auto count = static_cast<std::int32_t>(get32(data.data()));
        const auto kase = static_cast<std::int32_t>(get32(data.data() + 4));
        float w = get_float(data.data() + 8);
        if (w == kEndWeight) break;
        const std::uint8_t* values = data.data() + kHead;
        for (std::int32_t i = 0; i < ncase; ++i) x_[static_cast<std::size_t>(i)] = get_float(values + 4 * i);
        tail.clear();
        for (std::int32_t i = ncase; i < nv_; ++i) tail.push_back(get_float(values + 4 * i));
        if (maxd_ > 0 && !read_derived(record)) return false;
        // New variables are set to missing at the first case. Later they are reset only when
        // reset_each_case is set; otherwise they carry over from the previous case.
        if (record == 1 || reset_new) {
            std::fill(
                x_.begin() + static_cast<std::ptrdiff_t>(first_new),
                x_.begin() + static_cast<std::ptrdiff_t>(first_new + static_cast<std::size_t>(std::max(added_, 0))),
                m_);
        }
        // TRANS gets the case number's magnitude. INT32_MIN cannot be negated, so it is mapped to
        // INT32_MAX.
        const std::int32_t magnitude = kase == std::numeric_limits<std::int32_t>::min()
                                           ? std::numeric_limits<std::int32_t>::max()
                                           : (kase < 0 ? -kase : kase);
        TRANS(x_, magnitude, pcunits().problem_count(), w, 1);
        if (problm().timing == 0) codes();
        if (!stacked_.empty()) {
            STKFIL(x_, stacked_, static_cast<std::int32_t>(stacked_.size()), lnam_, nams_, lval_, vals_);
        }
        rec.clear();
        // A positive weight gets its count recomputed over the used variables; otherwise the
        // stored count is copied.
        put32(rec, static_cast<std::uint32_t>(w > 0 ? count_missing() : count));
        put32(rec, static_cast<std::uint32_t>(kase));
        put_float(rec, w);
        // The output order is the transformed values, then the added ones, then the tail, giving
        // 12 + 4*(nv + added) bytes.
        for (std::int32_t i = 0; i < ncase; ++i) put_float(rec, x_[static_cast<std::size_t>(i)]);
        for (std::int32_t j = 0; j < added_; ++j) put_float(rec, x_[first_new + static_cast<std::size_t>(j)]);
        for (const float t : tail) put_float(rec, t);
        if (run_units().write_record(out, rec) != 0) {
            error_message(0, 2, "/ THE TRANSFORMED CASES CANNOT BE WRITTEN.//");
            return false;
        }
    }
    // The end record has the same length as a case record: zero count and case number, kEndWeight,
    // and nv + added zero values.
    rec.clear();
    put32(rec, 0);
    put32(rec, 0);
    put_float(rec, kEndWeight);
    for (std::int32_t i = 0; i < nv_ + added_; ++i) put_float(rec, 0.0f);
    if (run_units().write_record(out, rec) != 0) {
        error_message(0, 2, "/ THE TRANSFORMED CASES CANNOT BE WRITTEN.//");
        return false;
    }
    return true;
}

// These records have no header and no end marker; the loop ends only at the end of the file.
bool Rerun::run_words(std::int32_t out, std::int32_t first, std::int32_t wold, std::int32_t wnew, bool int_weight) {
    const auto nv = static_cast<std::size_t>(nv_), f = static_cast<std::size_t>(first - 1);
    const auto p = static_cast<std::size_t>(p_), add = static_cast<std::size_t>(std::max(added_, 0));
    const bool reset_new = probop().reset_each_case;
    std::vector<std::uint8_t> data, rec;
    std::vector<std::uint32_t> cb(nv + add);
    for (std::int64_t record = 1;; ++record) {
        const int st = run_units().read_record(in_, data);
        if (st == -1) break;
        if (st != 0 || data.size() < 4 * nv) {
            error_message(0, 2,
                          "/ THE STORED CASES ARE DAMAGED AT RECORD " + std::to_string(record) +
                              ".  THE TRANSFORMATIONS ARE NOT APPLIED.//");
            return false;
        }
        // Words up to the last variable stay; the trailing words move
        // behind the new variables.
        for (std::size_t i = 0; i < nv; ++i) cb[i < f + p ? i : i + add] = get32(data.data() + 4 * i);
        for (std::size_t i = 0; i < p; ++i) {
            const std::uint32_t u = cb[f + i];
            std::memcpy(&x_[i], &u, sizeof u);
        }
        if (record == 1 || reset_new) std::fill_n(x_.begin() + static_cast<std::ptrdiff_t>(p), add, m_);
        // Weight reads at max(wold,wnew), its slot after the shift.
        const std::uint32_t wu = cb[static_cast<std::size_t>(std::max(wold, wnew) - 1)];
        float w = 0;
        if (int_weight) {
            w = static_cast<float>(static_cast<std::int32_t>(wu));
        } else {
            std::memcpy(&w, &wu, sizeof w);
        }
        // In this layout the case number handed to TRANS is the record number, capped at
        // INT32_MAX.
        TRANS(x_, static_cast<std::int32_t>(std::min<std::int64_t>(record, INT32_MAX)), pcunits().problem_count(), w,
              1);
        if (problm().timing == 0) codes();
        if (!stacked_.empty()) {
            STKFIL(x_, stacked_, static_cast<std::int32_t>(stacked_.size()), lnam_, nams_, lval_, vals_);
        }
        // Here nder_ is 0, so the case vector and the new variables are contiguous in x_ and go
        // back as one block from word f.
        for (std::size_t i = 0; i < p + add; ++i) std::memcpy(&cb[f + i], &x_[i], 4);
        std::uint32_t wout = 0;
        if (int_weight) {
            // An integer weight is truncated and clamped to the int32 range: 2.7 gives 2, -1e12
            // gives INT32_MIN, and NaN or infinity gives 0.
            const double t = std::trunc(static_cast<double>(w));
            wout = static_cast<std::uint32_t>(
                std::isfinite(t) ? static_cast<std::int32_t>(std::clamp(t, -2147483648.0, 2147483647.0)) : 0);
        } else {
            std::memcpy(&wout, &w, sizeof w);
        }
        cb[static_cast<std::size_t>(wnew - 1)] = wout;
        rec.clear();
        for (const std::uint32_t u : cb) put32(rec, u);
        if (run_units().write_record(out, rec) != 0) {
            error_message(0, 2, "/ THE TRANSFORMED CASES CANNOT BE WRITTEN.//");
            return false;
        }
    }
    return true;
}

// Compiles the paragraph into block 1 for the problem's p22 variables and
// the nder derived ones named after them; names receives every name.
bool compile_block(std::vector<Name8>& names, std::int32_t p22, std::int32_t nder, std::int32_t& added) {
    // add_count is set before RDTRAN. The block's generation is raised even when the compile
    // fails, before RDTERR reports the error.
    problm().add_count = kAddNotGiven;
    std::int32_t error = 0, stmt = 0, pos = 0;
    added = 0;
    RDTRAN(p22 + nder, error, stmt, pos, 1, names, added);
    ++tranbk().entry[0].generation;
    RDTERR(error, stmt, pos, 1);
    if (error != 0) return false;
    // names is padded so that it holds p22 + nder + added entries, as describe() reads them.
    names.resize(static_cast<std::size_t>(p22 + nder + added), name8(""));
    return true;
}

// The problem's description after a successful run.
void take_description(const Description& d, std::int32_t added) {
    auto& pr = problm();
    // The workspace arrays are replaced only when variables were added, and TIND, LVAL and LNAM
    // grow by that count. The three counts are set in every case.
    if (added != 0) {
        ws::assign(ws::VNAM, d.vnam);
        ws::assign(ws::XMIS, d.xmis);
        ws::assign(ws::XMAX, d.xmax);
        ws::assign(ws::XMIN, d.xmin);
        ws::assign(ws::VUSE, d.vuse);
        for (const std::int32_t j : {ws::TIND, ws::LVAL, ws::LNAM}) {
            auto v = ws::ints(j);
            v.resize(v.size() + static_cast<std::size_t>(added), j == ws::TIND ? kNewType : 0);
            ws::assign(j, v);
        }
    }
    pr.ntotal = d.ntot;
    pr.nuse = d.ntotu;
    pr.ncasev = d.ncasev;
}

}  // namespace

void INTRAN(std::int32_t& IUNIT, std::int32_t& NV, std::int32_t IFIRST, std::int32_t& IWT, std::int32_t& ANSWER) {
    auto& pr = problm();
    const std::int32_t p22 = std::max(pr.ntotal, 0);
    std::vector<Name8> names = ws::blanked_names(ws::VNAM);
    names.resize(static_cast<std::size_t>(p22), name8(""));
    std::int32_t added = 0;
    // Every exit from INTRAN passes ANSWER to IUSERR through decide.
    const auto decide = [&ANSWER] { IUSERR(ANSWER, 0); };
    if (!compile_block(names, p22, 0, added)) return decide();
    // A negative IWT marks an integer weight word; INT32_MIN gives 0, which the check below
    // refuses.
    const std::int32_t wold = IWT == INT32_MIN ? 0 : std::abs(IWT);
    const std::int32_t wnew = wold >= IFIRST ? wold + added : wold;
    // The record must hold the case vector and, apart from it, the weight.
    if (IFIRST < 1 || NV < 1 || static_cast<std::int64_t>(IFIRST) + p22 - 1 > NV || wold < 1 || wold > NV ||
        (wold >= IFIRST && wold < IFIRST + p22)) {
        // Example: NV 10, IFIRST 3 and p22 4 put the case vector at words 3..6. A weight at word 7
        // passes, at word 5 it is refused.
        error_message(0, 2, "/ THE STORED CASE RECORDS DO NOT HOLD THE CASE VECTOR AND THE WEIGHT APART.//");
        return decide();
    }
    const Description d = describe(names, p22, 0, added);
    REWINE(IUNIT);
    std::int32_t scr = -1;
    FLSOPN(1, scr);
    // FLSOPN leaves scr negative when no scratch file is opened, and INTRAN then leaves everything
    // as it was.
    if (scr < 0) return decide();
    Rerun rerun(IUNIT, 0, NV, p22, 0, 0, added, d);
    // On failure the scratch file is closed and the input rewound, and the problem's arrays are
    // not touched.
    if (!rerun.run_words(scr, IFIRST, wold, wnew, IWT < 0)) {
        FLCLOS(scr);
        REWINE(IUNIT);
        return decide();
    }
    // Only after every record is written are the group values stored, the old input closed and the
    // description taken. IWT keeps its sign.
    rerun.keep_groups();
    FLCLOS(IUNIT);
    take_description(d, added);
    IWT = IWT < 0 ? -wnew : wnew;
    NV += added;
    // IUNIT now names the scratch file, rewound for the next reader.
    IUNIT = scr;
    REWINE(scr);
    decide();
}

void INTRNS(std::int32_t& IUNIT, std::int32_t IDER, std::int32_t& NV, std::int32_t JDER) {
    auto& pr = problm();
    const std::int32_t p22 = std::max(pr.ntotal, 0);
    // JDER names the workspace array holding the derived variables' names; with 0 there are none.
    const std::vector<Name8> derived = JDER != 0 ? ws::blanked_names(JDER) : std::vector<Name8>{};
    const auto nder = static_cast<std::int32_t>(derived.size());
    // The statements may name the derived variables after the problem's own.
    std::vector<Name8> names = ws::blanked_names(ws::VNAM);
    names.resize(static_cast<std::size_t>(p22), name8(""));
    names.insert(names.end(), derived.begin(), derived.end());
    std::int32_t added = 0;
    if (!compile_block(names, p22, nder, added)) return;
    const auto& e = tranbk().entry[0];
    const std::int32_t maxd = highest_derived(e, p22, nder);
    // When the block uses derived values and there is no file to read them from, INTRNS stops
    // before any file is touched.
    if (maxd > 0 && IDER <= 0) {
        error_message(0, 3, "/ DERIVED VARIABLES ARE USED IN TRANSFORMATIONS, BUT THEY ARE NOT STORED ON A FILE.//");
        return;
    }
    const Description d = describe(names, p22, nder, added);
    REWINE(IUNIT);
    // The derived file is rewound only when its values will be read.
    if (maxd > 0) REWINE(IDER);
    std::int32_t scr = -1;
    FLSOPN(1, scr);
    if (scr < 0) return;
    Rerun rerun(IUNIT, IDER, NV, p22, nder, maxd, added, d);
    // On failure the new file is closed and IUNIT rewound, leaving the problem's arrays and counts
    // unchanged.
    if (!rerun.run(scr)) {
        FLCLOS(scr);
        REWINE(IUNIT);
        return;
    }
    rerun.keep_groups();
    FLCLOS(IUNIT);
    take_description(d, added);
    NV += added;
    IUNIT = scr;
    REWINE(scr);
}

}  // namespace zolm
