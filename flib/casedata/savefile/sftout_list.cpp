// The description of a data set being written, on the listing.
#include <string>
#include <vector>

#include "flib/casedata/savefile/plinpx.h"
#include "flib/casedata/savefile/sftout_list.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"

namespace zolm::sf {

namespace {

// Kinds 2 to 6 index the table; any other kind gets " USER'S ".
std::string_view kind_word(std::int32_t kind) {
    static constexpr std::string_view words[] = {" BINARY ", " 10F8.3 ", " 5G16.6 ", " USER'S ", " PORT   "};
    return kind >= 2 && kind <= 6 ? words[kind - 2] : words[3];
}

// Reserves a blank line, the title and one line for every five variables (12 variables take 3
// lines).
void section(std::int32_t count, std::string_view title) {
    LINUP(2, (count + 4) / 5);
    listing_line("");
    listing_line(title);
}

}  // namespace

// A ZOLM file (kind 1) gets a ruled heading with CODE and LABEL; other kinds get one line naming
// their form. The variables follow, by group when taken from KEPT.
void describe_data_set(const ListArgs& a) {
    const auto& pr = problm();
    const auto& ch = probch();
    LINUP(5, 2);
    if (a.kind != 1) {
        listing_line("");
        listing_line(" OUTPUT FILE IS BEING WRITTEN WITH" + std::string(kind_word(a.kind)) + "FORMAT.");
    } else {
        listing_line("");
        listing_line(" " + std::string(42, '-'));
        listing_line(" ZOLM FILE IS BEING WRITTEN");
        listing_line(" CODE. . . IS     " + std::string(name_view(ch.save_code)));
    }
    FLTPRT(5);
    listing_line(" CONTENT . IS     " + std::string(name_view(ch.save_content)));
    if (a.kind == 1) {
        BLMVCH("LABEL . . IS", 1, 12);
        BLMVST(std::span<const char>(ch.save_label), 1, 18, 40);
        BLRITE(0, 0);
    }
    const std::span<const std::int32_t> kept = a.kept;
    if (a.from_kept) {
        const std::int32_t w28 = pr.nkept, w30 = pr.append_len, w31 = pr.nappend, w27 = pr.nderived;
        if (w30 > 0) {
            section(w28, " THE COMMON VARIABLES SAVED");
            PLINPX(1, 1, 5, w28, kept, a.names);
            section(w30, " THE EXTRA VARIABLES SAVED");
            // The appended variables are listed from the first block, at KEPT positions w28+1
            // onward.
            PLINPX(w28 + 1, w28 + 1, 5, w30, kept, a.names);
            LINUP(3, 0);
            listing_line("");
            listing_line(" THE APPEND SEQUENCE VARIABLE SAVED");
            // SEQN is listed with number a.n, the last value of each record.
            listing_line(" " + fmt_i(a.n, 6) + " SEQN");
        } else {
            section(w28, " THE VARIABLES SAVED");
            PLINPX(1, 1, 5, w28, kept, a.names);
        }
        if (w27 > 0) {
            section(w27, " THE DERIVED VARIABLES SAVED");
            // Derived variables are numbered on from w28+w30 but read from KEPT after all w31
            // appended blocks, where kept_set put them.
            PLINPX(w28 + w30 + 1, w28 + w30 * w31 + 1, 5, w27, kept, a.names);
        }
    } else if (pcunits().print_level() >= 3) {
        LINUP(1, (a.nval + 4) / 5);
        listing_line(" VARIABLES ARE");
        const std::int32_t none[1] = {0};
        if (a.has_list) {
            PLINPV(1, 5, 5, 1, 8, a.list, a.names2, a.nval);
        } else {
            // With no list, a single zero is passed in place of one.
            PLINPV(1, 5, 5, 1, 8, none, a.names, a.nval);
        }
    }
}

}  // namespace zolm::sf
