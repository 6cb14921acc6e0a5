/*
 * GETNAM reads one sentence through read_sentence and turns its items into 1-based positions in a
 * name list. It handles ALL, EACH, NONE, X(n) items, plain numbers, names and "A ...TO... B"
 * ranges, with an optional check for repeats. The EACH state (each_count, each_start, each_key,
 * each_para) lives in ctlrdr across calls and is cleared when LODBUF loads a problem. GETMEI reads
 * a subscripted sentence by forcing its type code to at least 200. It then rejects a subscript
 * above maxsub.
 */
#include "flib/instructions/reader/getnam.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getme_detail.h"
#include "flib/instructions/reader/whole.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// An item led by a digit, sign or point is taken as a number; its value is in the parallel values
// array.
bool is_number_item(const Name8& w) {
    const char c = w[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// First position of each group of equal consecutive names (or of every
// name without grouping).
std::vector<std::int32_t> heads(std::span<const Name8> names, bool group) {
    // h holds 1-based positions; with grouping, names A,A,B give {1,3}, so a run of matching names
    // counts once.
    std::vector<std::int32_t> h;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (group && i > 0 && CMPCHR(names[i], names[i - 1], -8)) continue;
        h.push_back(static_cast<std::int32_t>(i + 1));
    }
    return h;
}

void show_words(const Name8& keyword, std::span<const Name8> names) {
    // Five names go on each line, hence names/5 lines plus the heading and a spare.
    LINUP(static_cast<std::int32_t>(names.size() / 5 + 2), 0);
    listing_line(" IN " + std::string(name_view(keyword)) + " SENTENCE THE FOLLOWING WORDS ARE ALLOWED");
    std::string line;
    for (std::size_t i = 0; i < names.size(); ++i) {
        line += " " + std::string(names[i].data(), 8);
        if ((i + 1) % 5 == 0 || i + 1 == names.size()) {
            listing_line(" " + line);
            line.clear();
        }
    }
}

}  // namespace

void GETNAM(const Name8& para, const Name8& keyword, std::int32_t& subscript, std::int32_t match, std::int32_t& npos,
            std::span<std::int32_t> positions, std::int32_t option, std::int32_t& status, std::span<const Name8> names,
            std::span<Name8> work) {
    auto& c = ctlrdr();
    // Flags are taken off the magnitude, largest first. For example, option -21110 takes
    // subscript, twice, count and group, leaving 0, so type is -(0+100) = -100.
    std::int32_t mag = std::abs(option);
    auto take = [&mag](std::int32_t flag) {
        if (mag >= flag) {
            mag -= flag;
            return true;
        }
        return false;
    };
    const bool sub = take(kNamSubscript), exact = take(kNamExact), twice = take(kNamTwice);
    // The form flag is removed only so that it does not remain in the type code.
    take(kNamForm);
    const bool count_only = take(kNamCount), group = take(kNamGroup);
    // The subscript and exact flags go back into the type code as 100 and 10 for read_sentence.
    const std::int32_t type = (option < 0 ? -1 : 1) * (mag + (sub ? 100 : 0) + (exact ? 10 : 0));
    const auto list = heads(names, group);
    const auto nnames = static_cast<std::int32_t>(list.size());
    const auto room = static_cast<std::int32_t>(positions.size());
    status = 0;
    npos = 0;
    // npos counts entries even when count_only leaves positions unwritten.
    auto put = [&](std::int32_t p) {
        if (!count_only) positions[static_cast<std::size_t>(npos)] = p;
        ++npos;
    };

    // EACH: successive calls hand out the names one at a time.
    if (c.each_count > 0 && c.each_start == c.sent_start && CMPCHR(c.each_key, keyword, -8) &&
        CMPCHR(c.each_para, para, -8)) {
        // EACH continues only for the same sentence start, keyword and paragraph. Each call
        // returns the next group head; past the last one, npos stays 0.
        ++c.each_count;
        if (c.each_count <= nnames && room > 0) put(list[static_cast<std::size_t>(c.each_count - 1)]);
        return;
    }
    // Any other call ends an EACH sequence.
    c.each_count = 0;

    // values runs parallel to work and receives each item's numeric value.
    std::vector<float> values(work.size(), 0.0f);
    SentenceRequest rq =
        make_request(para, keyword, 8, -static_cast<std::int32_t>(std::max<std::size_t>(work.size(), 1)), type);
    SentenceResult out{{}, values, work};
    status = read_sentence(rq, out);
    // These reader statuses are folded into the single deleted status.
    if (status == 8 || status == 14 || status == 15 || status == 16) status = kGetmeDeleted;
    subscript = out.subscript;
    // On a reader error or an empty sentence, npos stays 0.
    if (status != 0 || out.count == 0) return;
    const std::int32_t n = std::min<std::int32_t>(out.count, static_cast<std::int32_t>(work.size()));
    auto item = [&](std::int32_t i) { return work[static_cast<std::size_t>(i)]; };

    // ALL gives every group head, as many as positions can hold.
    if (n == 1 && CMPCHR(name8("ALL"), item(0), -8)) {
        for (std::int32_t i = 0; i < std::min(nnames, room); ++i) put(list[static_cast<std::size_t>(i)]);
        return;
    }
    if (n == 1 && CMPCHR(name8("EACH"), item(0), -8)) {
        c.each_count = 1;
        c.each_start = c.sent_start;
        c.each_key = keyword;
        c.each_para = para;
        if (nnames > 0 && room > 0) put(list[0]);
        return;
    }
    if (n == 1 && CMPCHR(name8("NONE"), item(0), -8)) return;

    // The position of one item; 0 after a reported error.
    auto position = [&](std::int32_t i) -> std::int32_t {
        const Name8& w = item(i);
        // An "X( " item must give a whole number in 1..names.size(); the bound is the full list,
        // not the group heads.
        if (w[0] == 'X' && w[1] == '(' && w[2] == ' ') {
            const auto v = whole_clamped(values[static_cast<std::size_t>(i)], kMinWhole, kMaxWhole);
            if (v < 1 || v > static_cast<std::int32_t>(names.size())) {
                GETERR(para, keyword, w, v, geterr::kIntegerRange);
                status = 11;
                return 0;
            }
            return v;
        }
        if (is_number_item(w)) {
            const float f = values[static_cast<std::size_t>(i)];
            const auto v = whole_clamped(f, -1000000000, 1000000000);
            // A plain number must also be whole: 2.5 fails because its whole value differs from
            // it.
            if (v < 1 || v > static_cast<std::int32_t>(names.size()) || f != static_cast<float>(v)) {
                GETERR(para, keyword, w, v, geterr::kIntegerRange);
                status = 11;
                return 0;
            }
            return v;
        }
        for (std::size_t k = 0; k < names.size(); ++k) {
            // The first list name that matches wins, so a repeated list name always resolves to
            // its earliest position.
            const bool hit = match < 0 ? CMPCHR(names[k], w, 8) : CMPCHR(names[k], w, -8);
            if (hit) return static_cast<std::int32_t>(k + 1);
        }
        // An unknown word is reported with the allowed words, and the reading stops with status
        // 10.
        GETERR(para, keyword, w, 0, geterr::kNotListElement);
        show_words(keyword, names);
        status = 10;
        return 0;
    };

    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t a = position(i);
        if (a == 0) return;
        // "2 ...TO... 5" puts 2,3,4,5 and steps past all three items. A TO that is the last item
        // is not taken as a range and is read as a word.
        if (i + 2 < n && CMPCHR(name8("...TO..."), item(i + 1), -8)) {
            const std::int32_t z = position(i + 2);
            if (z == 0) return;
            // A range must rise; "3 ...TO... 3" is rejected.
            if (z <= a) {
                GETERR(para, keyword, item(i), 0, geterr::kToReduces);
                status = 8;
                return;
            }
            // The whole range must fit before any of it is put, so a failing range adds nothing.
            if (npos + (z - a + 1) > room) {
                GETERR(para, keyword, item(i + 2), 0, geterr::kToTooMany);
                status = 7;
                return;
            }
            for (std::int32_t p = a; p <= z; ++p) put(p);
            i += 2;
            continue;
        }
        // This limit holds even with count_only, because room is the size of positions.
        if (npos >= room) {
            GETERR(para, keyword, item(i), room, geterr::kTooManyEntries);
            status = 9;
            return;
        }
        put(a);
    }
    // Repeats are allowed with count_only, without the twice flag, or for keyword CX.
    if (count_only || !twice || CMPCHR(name8("CX"), keyword, -8)) return;
    // Each entry is compared with every earlier one; the first repeat is reported by its list name
    // with status 12.
    for (std::int32_t i = 1; i < npos; ++i) {
        for (std::int32_t j = 0; j < i; ++j) {
            if (positions[static_cast<std::size_t>(i)] == positions[static_cast<std::size_t>(j)]) {
                GETERR(para, keyword, names[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)] - 1)], 0,
                       12);
                status = 12;
                return;
            }
        }
    }
}

void GETMEI(const Name8& para, const Name8& keyword, std::int32_t& subscript, std::int32_t kind, std::int32_t maxvals,
            std::int32_t& count, bool& logical, std::span<std::int32_t> ivals, std::span<float> rvals,
            std::span<Name8> tvals, std::int32_t type, std::int32_t& status, std::int32_t maxsub,
            std::span<const Name8> subnames, std::vector<std::string>* long_texts) {
    const bool trace = pcunits().ndebug() > 2;
    if (trace) listing_line(" ENTERING GETMEI");
    const std::int32_t sign = type < 0 ? -1 : 1;
    std::int32_t mag = std::abs(type);
    // The magnitude is raised to at least 200: type 5 becomes 205, 150 becomes 250, and 230 stays.
    if (mag < 100) mag += 100;
    if (mag < 200) mag += 100;
    SentenceRequest rq = make_request(para, keyword, kind, maxvals, sign * mag);
    // The subscript words are handed to the reader so that a word subscript becomes its position.
    rq.sub_names.assign(subnames.begin(), subnames.end());
    SentenceResult out{ivals, rvals, tvals};
    status = read_sentence(rq, out);
    if (status == 8 || status == 14 || status == 15 || status == 16) status = kGetmeDeleted;
    count = out.count;
    subscript = out.subscript;
    // logical changes only for a found sentence of form 0; otherwise the caller's value stays.
    if (out.found && rq.form == 0) logical = out.logical;
    if (long_texts) *long_texts = std::move(out.long_texts);
    // A subscript above maxsub gives a level-3 error and status 12 after count and values were
    // already stored.
    if (status == 0 && out.found && subscript > maxsub) {
        LINUP(2, 0);
        listing_line(" * * * ERROR - SUBSCRIPT FOR " + std::string(name_view(keyword)) + " IN PARAGRAPH " +
                     std::string(name_view(para)) + " IS OUT OF RANGE.");
        GETSER(3);
        status = 12;
    }
    if (trace) listing_line(" LEAVING GETMEI");
}

}  // namespace zolm
