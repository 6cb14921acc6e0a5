// INPRN2: the case listing driver over the data step's scratch units.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/inprn.h"
#include "flib/runtime/print/inprn_layout.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/trace.h"

namespace zolm {

namespace {

constexpr std::string_view kNotInput = "/ RAW DATA WAS NOT INPUT, SO DATA CANNOT BE PRINTED.//";
// A third header word equal to this value ends the data, as read_case checks.
constexpr float kEndOfData = -100.0f;
// This caps the block height that is planned before the headings.
constexpr std::int32_t kMaxBlock = 99;

// Builds the word little-endian, so bytes 01 00 00 00 give 1; callers keep 4k + 3 inside the
// record.
std::uint32_t word_at(const std::vector<std::uint8_t>& r, std::size_t k) {
    std::uint32_t w = 0;
    for (std::size_t b = 0; b < 4; ++b) w |= static_cast<std::uint32_t>(r[4 * k + b]) << (8 * b);
    return w;
}

float float_of(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// The three header words of a case record: flags, the case number that is printed, and the use
// value, where zero or less is skipped.
struct Case {
    std::int32_t flags = 0;
    std::int32_t number = 0;
    float use = 0;
};

// Reads the next case into values (recsize values by variable); false at the
// end of the data (the end mark, the end of the file or a record too short
// for its header).
bool read_case(std::int32_t unit2, std::int32_t unit1, bool both, std::int32_t nv, Case& cs,
               std::vector<float>& values) {
    auto& units = run_units();
    const float miss = pcmiss().word[0];
    std::vector<std::uint8_t> rec;
    // A record shorter than 12 bytes has no complete header and is treated like the end of data.
    if (units.read_record(unit2, rec) != 0 || rec.size() < 12) return false;
    cs.flags = static_cast<std::int32_t>(word_at(rec, 0));
    cs.number = static_cast<std::int32_t>(word_at(rec, 1));
    cs.use = float_of(word_at(rec, 2));
    if (cs.use == kEndOfData) return false;
    std::fill(values.begin(), values.end(), miss);
    // The unit2 record supplies at most nv values, and unit1 supplies the rest from index first.
    // With recsize 10 and nv 6, a nine-word record fills values 1 to 6 and unit1 fills 7 to 10.
    const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(std::max(nv, 0)), values.size());
    const std::size_t have = std::min(first, rec.size() / 4 - 3);
    for (std::size_t k = 0; k < have; ++k) values[k] = float_of(word_at(rec, k + 3));
    if (both) {
        std::vector<std::uint8_t> rest;
        // A failed unit1 read leaves those values missing, but the case is still returned.
        if (units.read_record(unit1, rest) == 0) {
            const std::size_t more = std::min(values.size() - first, rest.size() / 4);
            for (std::size_t k = 0; k < more; ++k) values[first + k] = float_of(word_at(rest, k));
        }
    }
    return true;
}

}  // namespace

void INPRN2(std::int32_t nlist, std::int32_t mode, std::int32_t jlist, std::int32_t jnames, std::int32_t jdata,
            std::int32_t unit2, std::int32_t unit1) {
    auto& h = services().case_listing;
    STRACE("INPRN2", 0);
    CaseListingProblem p = h.problem();
    if (p.news) {
        PRTNWS();
        // Clearing the request prints the news only once.
        h.clear_news();
    }
    if (nlist <= 0) return;
    if (unit2 <= 0 || !p.kept) {
        LINUP(3, 0);
        GETSEM(1, kNotInput);
        return;
    }
    const float miss = pcmiss().word[0];
    const std::vector<Name8> names = ws::names(jnames);
    const auto recsize = static_cast<std::int32_t>(names.size());
    if (recsize > 0 && jdata != 0) RESYZE(jdata, recsize, -1, 1);
    std::vector<std::int32_t> list = ws::ints(jlist);
    if (static_cast<std::int64_t>(list.size()) > nlist) list.resize(static_cast<std::size_t>(nlist));
    const auto n = static_cast<std::int32_t>(list.size());
    if (n == 0) return;
    const bool over_nv = std::any_of(list.begin(), list.end(), [&](std::int32_t v) { return v > p.nv; });
    // Reading unit1 needs the unit, a record longer than nv, and then word28 zero, word27
    // non-positive, or a listed variable beyond nv.
    const bool both = unit1 > 0 && recsize > p.nv && (p.word28 == 0 || p.word27 <= 0 || over_nv);

    // Variables whose out-of-limit marks select a case: the use list's
    // variables with a numeric print format.
    std::vector<std::int32_t> used;
    for (std::int32_t v : ws::ints(ws::VUSE))
        if (v >= 1 && v <= recsize && detail::print_code(v, false) >= 0) used.push_back(v);

    const auto rewind = [&] {
        REWINE(unit2);
        if (both) REWINE(unit1);
    };
    rewind();
    // The first |mode| shown cases of each pass are listed whatever their values.
    const std::int32_t unconditional = std::abs(mode);
    std::int32_t height = kMaxBlock;
    if (!p.list_missing && !p.list_below && !p.list_above) height = std::min(height, unconditional);
    if (p.cases > 0) height = std::min(height, p.cases);
    // This is the number of lines reserved for a block: with no list options and mode 5 it is
    // min(99, 5) + 10 = 15, and with mode -5 it is 2*5 + 4 = 14.
    height = mode < 0 ? 2 * height + 4 : height + 10;

    auto& u = pcunits();
    std::vector<float> values(static_cast<std::size_t>(std::max(recsize, 0)));
    std::int32_t done = 0;
    bool first_pass = true;
    for (;;) {
        std::int32_t listed = 0;
        std::int32_t nfit = 0;
        Case cs;
        while (read_case(unit2, unit1, both, p.nv, cs, values)) {
            if (cs.use <= 0) continue;
            const auto holds = [&](float mark) {
                return std::any_of(used.begin(), used.end(),
                                   [&](std::int32_t v) { return values[static_cast<std::size_t>(v - 1)] == mark; });
            };
            // A case is shown for a positive flags word when missing values are listed, for being
            // among the first |mode| cases, or for a used variable holding the below-limit or
            // above-limit mark that put_value prints as LT MIN or GT MAX.
            const bool show = (p.list_missing && cs.flags > 0) || listed < unconditional ||
                              (p.list_below && holds(-2 * miss)) || (p.list_above && holds(2 * miss));
            if (!show) continue;
            // Headings come before the first case of each pass, and again when u[15] plus height
            // would pass u[14].
            if (listed == 0 || u[15] + height > u[14]) {
                const std::int32_t page = u[11];
                LINUP(height, 0);
                std::int32_t answer = 0;
                IUSERR(answer, 0);
                if (answer == 0) return;
                // If LINUP did not start a new page, a blank line separates this block from the
                // one before.
                if (u[11] == page) BLRITE(0, 0);
                const std::span<const std::int32_t> rest(list.data() + done,
                                                         list.size() - static_cast<std::size_t>(done));
                // The headings cover the entries from done on and set nfit; the names are kept on
                // one line only on the first pass with mode < 0.
                PRTCAL(names, rest, n - done, nfit, mode < 0 && first_pass ? -1 : 0);
            }
            const std::span<const std::int32_t> rest(list.data() + done, list.size() - static_cast<std::size_t>(done));
            PRTCAS(cs.number, values, rest, nfit);
            ++listed;
        }
        // A pass that listed nothing cannot bring the remaining variables.
        if (listed == 0) return;
        // The next pass starts at the first entry that did not fit.
        done += nfit;
        if (done >= n) return;
        first_pass = false;
        // Later passes reserve listed + 4 lines, at least 12 and at most u[14]; 20 cases listed
        // gives 24.
        height = std::min(std::max(listed + 4, 12), u[14]);
        rewind();
    }
}

}  // namespace zolm
