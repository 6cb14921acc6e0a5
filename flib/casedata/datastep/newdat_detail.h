// The data step's working state, shared by the case loop (newdat.cpp) and
// the report (newdat_report.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flib/casedata/datastep/newdat.h"
#include "flib/instructions/reader/records.h"

namespace zolm::newdat {

// Accumulators per position in the precision T of MEAN, SSD, CPD, M3, M4.
template <typename T>
struct Moments {
    std::vector<T> mean, ssd, m3, m4, cpd;
    void size(std::size_t n, bool cpd_mode, bool higher) {
        mean.assign(n, T(0));
        ssd.assign(n, T(0));
        if (higher) {
            m3.assign(n, T(0));
            m4.assign(n, T(0));
        }
        if (cpd_mode) cpd.assign(n * (n + 1) / 2, T(0));
    }
    // The diagonal of the packed cross-products.
    std::vector<T> diagonal() const {
        std::vector<T> d(mean.size(), T(0));
        for (std::size_t i = 0; i < d.size() && i * (i + 1) / 2 + i < cpd.size(); ++i) d[i] = cpd[i * (i + 1) / 2 + i];
        return d;
    }
};

struct State {
    NewdatArgs* args = nullptr;
    std::int32_t L = 0;     // words per case record
    std::int32_t nuse = 0;  // positions
    std::int32_t ntotal = 0;
    std::vector<std::int32_t> vuse;                   // variable of each position
    std::vector<std::int32_t> numeric;                // per position: its variable when numeric, else 0
    std::vector<std::int32_t> analysis;               // per position: its variable when analysed, else 0
    std::vector<std::int32_t> numeric_vars;           // the numeric positions' variables (for counting)
    bool all_analysed = false;                        // every position is analysed, without cross products
    bool analysed_in_order = false;                   // position i analyses variable i + 1, for every i
    bool numeric_in_order = false;                    // numeric_vars is 1, 2, ..., its size
    std::vector<float> gathered;                      // a case's values by position
    std::vector<std::int32_t> grpv;                   // grouping variables
    std::vector<std::vector<std::int64_t>> category;  // per grouping variable, count per category
    // The group store, read once per problem; codes found while reading
    // go back to the workspace after the data.
    std::vector<std::int32_t> lval, lnam, tind;
    std::vector<float> vals;
    std::vector<Name8> nams;
    std::vector<Name8> vnam;
    bool cpd_mode = false;
    bool stats_wanted = false;
    bool higher = false;  // M3, M4 kept (skewness printed)
    bool dbl = false;     // 64-bit MEAN, SSD, CPD
    bool complete_note = false;
    std::int32_t allowed_bad = 0;  // B
    std::int64_t A = 0, B2 = 0, C3 = 0;
    std::int32_t caseno = 0;
    std::int32_t held = 0;  // case records held in the data array
    // Per position.
    std::vector<float> n, s, smallest, largest;
    std::vector<std::int32_t> smallest_case, largest_case;
    Moments<float> mf;
    Moments<double> md;
    // Case listing.
    bool z = false;  // listing by count is off
    std::int32_t lines = 0;
    std::int32_t v = 0;  // positions the current heading covers
    std::int32_t done = 0;
    std::int32_t listed = 0;
    bool heading = false;
};

// Adds value x of position i with case weight c and frequency f to the
// statistics (values: the whole case, for the cross-products).
void update_position(State& s, std::size_t i, float x, float c, float f, std::span<const float> values);

// Adds the case x with case weight c and frequency f at every analysed
// position whose value is not missing (m). clear: bad_kinds found no
// numeric value of x at a code or beyond, so that need not be looked at
// again.
void update_case(State& s, float c, float f, std::span<const float> x, float m, bool clear = false);

// Report steps.
void listing_setup(State& s);
// Lists the case when the listing rule says so: a chosen kind of bad value
// (counts of missing, below-minimum and above-maximum values), or by count.
void maybe_list(State& s, std::int32_t caseno, const std::vector<float>& x, std::int32_t missing, std::int32_t low,
                std::int32_t high);
// After the data: further passes, counts, tables, statistics, matrices.
void report(State& s, std::int32_t scratch_unit);
// Counts the numeric positions' values equal to M, -2M, 2M. True when
// no numeric value lies at a code or beyond (all counts 0); false when
// some may.
bool bad_kinds(const State& s, const float* x, std::int32_t& missing, std::int32_t& low, std::int32_t& high);

}  // namespace zolm::newdat
