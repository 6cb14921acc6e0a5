// GETCNM reads the sentence once, through the shared sentence reader, with
// numbers and names mixed: the reader marks which values were numbers and
// hands over name ranges as first name, "...TO...", last name and step.
#include "flib/instructions/reader/getcnm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getme_detail.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "platform/units/format.h"

namespace zolm {

namespace {

// The default-constructed name, which marks a slot that holds a number or nothing.
const Name8 kNullName{};
// The token the sentence reader puts between the first and last name of a range.
const Name8 kRangeMarker = name8("...TO...");

bool is_null(const Name8& n) { return n == kNullName; }

struct Mode {
    bool hundred = false, ten = false, duplicates = false, nostore = false, runs = false;
    std::int32_t reader = 0;  // the sentence reader's type code
};

Mode split_mode(std::int32_t mode) {
    Mode m;
    // INT32_MIN is mapped to INT32_MAX because its absolute value does not fit in 32 bits.
    std::int32_t mag = mode == INT32_MIN ? INT32_MAX : std::abs(mode);
    auto take = [&mag](std::int32_t flag) {
        if (mag < flag) return false;
        mag -= flag;
        return true;
    };
    // Flags are peeled off the magnitude from the largest down; e.g. 11103 gives ten, duplicates
    // and nostore and leaves 3, for reader code 13.
    m.hundred = take(2 * kCnmExact);
    m.ten = take(kCnmExact);
    m.duplicates = take(kCnmDuplicates);
    m.nostore = take(kCnmNoStore);
    // The runs flag is taken only when more than 10 remains, so a plain base of 1 to 3 is never
    // mistaken for it.
    if (mag > 10) {
        m.runs = true;
        mag -= 10;
    }
    // The reader code is the remainder with the exact-match tens and hundreds put back and mode's
    // sign; -20013 gives runs and reader code -103.
    m.reader = (mode < 0 ? -1 : 1) * (mag + (m.ten ? 10 : 0) + (m.hundred ? 100 : 0));
    return m;
}

// The lines for a number that is not in the code table.
void unknown_code(const Name8& para, const Name8& key, std::int32_t sub, float v) {
    std::string value;
    // Edits the value into a 16-column general form for the message.
    units::edit_general(v, 16, 1, 0, value);
    LINUP(4, 0);
    listing_line("");
    listing_line(" *** MISTAKE ***" + value + " IS NOT ACCEPTABLE IN THE " + std::string(key.data(), 8) + " SENTENCE");
    listing_line(std::string(17, ' ') + " OF THE " + std::string(para.data(), 8) + " PARAGRAPH.");
    // The subscript line is written only for a subscript of 1 or more, edited into 2 columns.
    if (sub >= 1) {
        std::string s(2, ' ');
        ITOA(s, sub, 1, 2);
        listing_line(" SENTENCE " + std::string(key.data(), 8) + "(" + s + ") IS IN ERROR.");
    }
}

class CodeNameList {
public:
    CodeNameList(std::span<std::int32_t> pos, std::span<Name8> names, std::span<const Name8> tnames,
                 std::span<const float> tcodes, std::int32_t room, std::int32_t tlen)
        : pos_(pos), names_(names), tnames_(tnames), tcodes_(tcodes), room_(room), tlen_(tlen) {}

    // 1-based access; positions the arrays do not hold read as 0 and are
    // never written.
    std::int32_t p(std::int64_t i) const { return i >= 1 && i <= room_ ? pos_[static_cast<std::size_t>(i - 1)] : 0; }
    // Writes outside 1..room are ignored, which lets the range shifts below run past either end.
    void set(std::int64_t i, std::int32_t v) {
        if (i >= 1 && i <= room_) pos_[static_cast<std::size_t>(i - 1)] = v;
    }
    Name8& name(std::int32_t i) { return names_[static_cast<std::size_t>(i - 1)]; }
    const Name8& tname(std::int32_t j) const { return tnames_[static_cast<std::size_t>(j - 1)]; }
    // The first table entry exactly equal to v, or 0 when there is none.
    std::int32_t code_position(float v) const {
        for (std::int32_t j = 1; j <= tlen_; ++j) {
            if (tcodes_[static_cast<std::size_t>(j - 1)] == v) return j;
        }
        return 0;
    }

private:
    std::span<std::int32_t> pos_;
    std::span<Name8> names_;
    std::span<const Name8> tnames_;
    std::span<const float> tcodes_;
    std::int32_t room_, tlen_;
};

}  // namespace

void GETCNM(const Name8& para, const Name8& key, std::int32_t& sub, std::int32_t cap, std::int32_t& n,
            std::span<std::int32_t> pos, std::int32_t mode, std::int32_t& ierr, std::span<const Name8> tnames,
            std::span<Name8> names, std::int32_t nt, std::span<const float> tcodes, std::span<float> values) {
    const Mode m = split_mode(mode);
    const std::int64_t cap_mag = std::llabs(static_cast<std::int64_t>(cap));
    // room is the smallest of |cap| and the sizes of the three output spans.
    const auto room = static_cast<std::int32_t>(
        std::min<std::int64_t>({cap_mag, static_cast<std::int64_t>(pos.size()), static_cast<std::int64_t>(names.size()),
                                static_cast<std::int64_t>(values.size())}));
    const auto tlen = static_cast<std::int32_t>(
        std::min<std::int64_t>({std::llabs(static_cast<std::int64_t>(nt)), static_cast<std::int64_t>(tnames.size()),
                                static_cast<std::int64_t>(tcodes.size())}));
    const float missing = pcmiss().word[0];
    // The comparison length's sign comes from cap's sign.
    const std::int32_t cmp = cap < 0 ? 8 : -8;
    CodeNameList list(pos, names, tnames, tcodes, room, tlen);

    // The one reading: every entry, numbers marked as such.
    std::vector<float> rv(static_cast<std::size_t>(room), missing);
    std::vector<Name8> tv(static_cast<std::size_t>(room), kNullName);
    std::vector<std::uint8_t> numeric(static_cast<std::size_t>(room), 0);
    SentenceRequest rq = make_request(para, key, 8, -32765, m.reader);
    // Asks the reader to hand ranges over with their step, as first name, marker, last name and
    // step.
    rq.range_step = true;
    SentenceResult out{{}, rv, tv, numeric};
    ierr = read_sentence(rq, out);
    // These four reader faults are all turned into kGetmeDeleted.
    if (ierr == 8 || ierr == 14 || ierr == 15 || ierr == 16) ierr = kGetmeDeleted;
    sub = out.subscript;
    n = out.count;

    // The trailing slots that finish nulls run from the final n + 1 up to nn, once ranges have
    // changed n.
    const std::int32_t nn = n;  // the items as read, before ranges change n
    auto finish = [&] {
        for (std::int32_t i = std::max(n, 0) + 1; i <= std::min(nn, room); ++i) list.name(i) = kNullName;
    };
    auto fail = [&](std::int32_t code, const Name8& item) {
        // For codes 7, 8 and 10 the offending item is put in the first name so that GETERR can
        // name it.
        if (code == 7 || code == 8 || code == 10) list.name(1) = item;
        GETERR(para, key, list.name(1), list.p(1), code);
        ierr = code;
        GETSER(2);
        finish();
    };

    // Too many entries: pos[1] gets the room and the message gives that limit; nothing is looked
    // up.
    if (n > room) {
        list.set(1, room);
        ierr = 9;
        GETERR(para, key, room >= 1 ? list.name(1) : kNullName, room, geterr::kTooManyEntries);
        GETSER(2);
        return;
    }
    if (n == 0) {
        if (ierr > 1) ierr *= 100;
        return;
    }
    // Any remaining reader fault ends the call without lookups.
    if (ierr != 0) {
        GETSER(2);
        return;
    }

    // Numbers: each looked up in the code table; every unknown one listed.
    bool unknown = false;
    // Splits the entries: a number goes to values with a null name, and a name goes to names with
    // the missing-value code.
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        values[k] = numeric[k] != 0 ? rv[k] : missing;
        list.name(i) = numeric[k] != 0 ? kNullName : tv[k];
    }
    // Every unknown number is listed before returning -1, so all of them are reported in one pass.
    for (std::int32_t i = 1; i <= n; ++i) {
        if (numeric[static_cast<std::size_t>(i - 1)] == 0) continue;
        const float v = values[static_cast<std::size_t>(i - 1)];
        const std::int32_t j = list.code_position(v);
        if (j > 0) {
            list.set(i, j);
        } else {
            unknown_code(para, key, sub, v);
            unknown = true;
        }
    }
    if (unknown) {
        ierr = -1;
        GETSER(2);
        return;
    }

    // Names.
    auto equal = [&](const Name8& table, const Name8& given) { return CMPCHR(table, given, cmp); };
    std::int32_t tl = tlen;
    // With runs, each adjacent pair of null table names lowers the upper bound used below by one;
    // e.g. A, null, null, null gives tlen - 2.
    if (m.runs && tlen >= 2) {
        for (std::int32_t j = 2; j <= tlen; ++j) {
            if (is_null(list.tname(j - 1)) && is_null(list.tname(j))) --tl;
        }
    }
    std::int32_t last = 0, previous = 0;  // positions of the last two names found
    // state 0 expects a name, 1 the range's last name after the marker, and -1 its step; start is
    // the slot of the range's first name, off is the shift from expanded ranges, and k counts
    // non-null items.
    std::int32_t k = 0, off = 0, state = 0, start = 0;
    for (std::int32_t i = 1; i <= nn; ++i) {
        std::int32_t where = i + off;
        const Name8 item = list.name(i);
        if (is_null(item)) continue;
        ++k;
        if (state == -1) {
            // The range's step.
            state = 0;
            std::int32_t at = 1;
            float x = 0;
            ATOFLO(item, 8, at, x);
            const double whole = std::trunc(static_cast<double>(x));
            // The step must be finite, not the missing-value code, under 32767 in size and nonzero
            // once truncated.
            if (!std::isfinite(x) || x == missing || std::fabs(x) >= 32767 || whole == 0) return fail(7, item);
            const auto step = static_cast<std::int32_t>(whole);
            // The range's four read slots (first, marker, last, step) become (last - first)/step +
            // 1 entries, so g is that count less 4; e.g. 3 TO 9 BY 2 gives 3, 5, 7, 9 and g = 0.
            const std::int32_t g = (last - previous) / step - 3;
            if (static_cast<std::int64_t>(n) + g > room) return fail(7, item);
            // g below -2 means the range gives fewer than two entries, as when the last name comes
            // before the first with a positive step.
            if (g < -2) return fail(8, item);
            if (!m.nostore) {
                if (g < 0) {
                    // A shrink moves the later entries g places left, from the step's slot on, and
                    // zeroes the slots freed at the end.
                    for (std::int32_t q = where; q <= n; ++q) list.set(q + g, list.p(q));
                    list.set(n, 0);
                    if (g == -2) list.set(n - 1, 0);
                } else if (g > 0) {
                    for (std::int32_t q = n; q >= where; --q) list.set(q + g, list.p(q));
                }
                // Fills g + 3 entries after the first, each step further; 9 TO 3 BY -2 gives 9, 7,
                // 5, 3.
                for (std::int32_t t = 1; t <= g + 3; ++t) list.set(start + t, list.p(start) + t * step);
            }
            off += g;
            n = std::max(0, n + g);
            continue;
        }
        std::int32_t found = 0, run = 1;
        if (tlen >= 1 && equal(list.tname(1), item)) {
            found = 1;
        } else {
            for (std::int32_t j = 2; j <= tlen && found == 0; ++j) {
                // Adjacent equal table names share a run number; in A, A, B the name B is run 2.
                if (list.tname(j) != list.tname(j - 1)) ++run;
                if (equal(list.tname(j), item)) found = j;
            }
        }
        if (found == 0) {
            // The range marker needs a first name before it.
            if (state == 0 && item == kRangeMarker && start > 0) {
                state = 1;
                continue;
            }
            return fail(10, item);
        }
        std::int32_t value = found;
        if (m.runs) {
            where = k + off;
            value = run;
        }
        previous = last;
        last = value;
        if (state == 0) {
            start = where;
            if (!m.nostore) list.set(where, value);
        } else if (state == 1) {
            state = -1;
        }
    }
    if (!m.nostore && n > 0) {
        // Every position in range; the table's length bounds them (an empty
        // table accepts none).
        const std::int32_t lowest = nt < 0 ? 1 : 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            if (list.p(i) < lowest || list.p(i) > tl) {
                // The offending position is put in pos[1] for the caller and reported as fault 11.
                list.set(1, list.p(i));
                return fail(11, list.name(1));
            }
        }
        if (m.duplicates && n > 1) {
            bool twice = false;
            // Every equal pair of nonzero positions is reported before the call fails with 12.
            for (std::int32_t i = 1; i < n; ++i) {
                for (std::int32_t j = i + 1; j <= n; ++j) {
                    const std::int32_t v = list.p(i);
                    if (v == 0 || list.p(j) != v) continue;
                    GETERR(para, key, v >= 1 && v <= tlen ? list.tname(v) : kNullName, v, geterr::kTwice);
                    twice = true;
                }
            }
            if (twice) {
                ierr = 12;
                GETSER(2);
                return finish();
            }
        }
    }
    if (ierr > 1) ierr *= 100;
    finish();
}

}  // namespace zolm
