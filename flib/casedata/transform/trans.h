// The transformation run-time: TRANS runs the compiled statements of a
// transformation block on one case held as 32-bit reals, TRANT on a case
// held as 64-bit reals.
//
// The block's code words, constants and names are the ones the compiler
// left in tranbk().entry[block - 1]; seeds of the random numbers advance in
// the block's constant slots. The run-time's own arrays live in TRANWK, one
// entry per block: the work values of the temporary names (WORK, entry t
// for name t) and the value stack. Work values last from case to case;
// they start afresh (all missing) when the block's generation word changes,
// which whoever calls the compiler raises, or on trans_clear_work().
//
// Every index taken from the code (variables, constants, work values, the
// stack, IF levels, list counts) is checked: code that does not fit its
// block stops the problem's data with a message and the error decision
// (the weight comes back as -100, the end-of-data mark).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "flib/casedata/transform/trans_plan.h"
#include "platform/kit/base/cache_line.h"

namespace zolm {

struct TRANWK {
    struct Block {
        std::vector<float> work, stack;       // TRANS: entry 0 unused
        std::vector<double> workd, stackd;    // TRANT
        std::vector<float> consts;            // a plan's constants as TRANS reads them: entry j for constant j
        std::vector<double> constsd;          // the same for TRANT
        std::uint32_t generation = 0;         // of the block the work values belong to
        double missing = 0, log_missing = 0;  // the missing code and its logarithm, kept between cases
        TransPlan plan;                       // the block decoded once, when it can be
    };
    std::vector<Block> block;
    bool plans = true;  // false: every block runs word by word
    // Raised whenever the blocks or a block's work values or stack may have
    // moved, been resized or cleared: a TransRun made before takes the
    // block afresh.
    std::uint64_t changes = 0;
};

TRANWK& tranwk();
// The block's work values become missing before its next case.
void trans_clear_work(std::int32_t block);

// Runs block IBLOCK on the case X (X[i-1] is variable i) with case number
// KASE; W is the case weight in and out (0 when the statements leave it
// missing). K is not used. A block without code words leaves W untouched.
void TRANS(std::span<float> X, std::int32_t KASE, std::int32_t K, float& W, std::int32_t IBLOCK);
void TRANT(std::span<double> X, std::int32_t KASE, std::int32_t K, float& W, std::int32_t IBLOCK);

// Block 1 run as TRANS runs it over the cases of one problem's data step,
// whose code words stay as compiled from the first case to the last: the
// block's arrays, limits and plan are taken at the first case, and each
// further case runs the plan without looking them up and checking them
// again. A new compile (the block's generation), another case length or
// work values cleared make the next case take them afresh. Code words
// changed in place without a new compile are not seen: TRANS sees them.
class TransAhead;

class TransRun {
public:
    TransRun();
    ~TransRun();
    TransRun(TransRun&&) noexcept;
    TransRun& operator=(TransRun&&) noexcept;
    void run(std::span<float> x, std::int32_t kase, float& w);

    // The run's plan as it stands for the case x, to be evaluated apart
    // from the run on cases whose first nv variables are read: null when
    // no plan is ready for x, or the plan is not one whose cases can be
    // found apart (see TransAhead).
    std::shared_ptr<const TransAhead> ahead(std::span<const float> x, std::int32_t nv) const;
    // The case x as run() would leave it, from the values ahead evaluated
    // for it (its targets' values at out): false, nothing done, when the
    // run is no longer the one ahead was made from.
    bool take(std::span<float> x, std::int32_t kase, float& w, const TransAhead& ahead, const std::byte* out);

private:
    // The first case, or one after something the machine was made with
    // changed: the machine is made afresh.
    void start(std::span<float> x, std::int32_t kase, float& w);
    struct Ready;
    std::unique_ptr<Ready> ready_;
};

// A run's plan evaluated apart from the run, by any thread, on cases of its
// own: the plan of a run of cases whose every step reads only the case's
// first nv variables, variables the plan set before, constants other than
// the case number and the value stack, and writes only case variables (no
// work value, weight, deletion or case number is read or set). Such a plan
// gives a case's values from the values read for it alone. A step that
// would give a note, delete the case or end it leaves the case to the run.
class alignas(kit::kCacheLine) TransAhead {
public:
    ~TransAhead();
    // The variables the plan sets (0-based), in the order evaluate gives
    // their values: 4 bytes each.
    std::span<const std::int32_t> targets() const;
    // The plan on a case whose first variables are the n values at values
    // (4 bytes each, n the nv made for): their targets' values into out;
    // false where a step would give a note, delete the case or end it.
    bool evaluate(const std::byte* values, std::size_t n, std::byte* out) const;

    struct Made;
    explicit TransAhead(std::unique_ptr<Made> made);

private:
    friend class TransRun;
    std::unique_ptr<Made> made_;
};

}  // namespace zolm
