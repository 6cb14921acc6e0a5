/*
 * Maps the PROBLM word numbers used across the library onto the record's named fields and keeps
 * the single run-wide PROBLM, which reset_library() returns to its default-built state. Words 1 to
 * 40 each name one field, 41 to 64 fall into the spare array, and any other number gets a
 * per-thread scratch word.
 */
#include "flib/runtime/base/problm.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

// The case order must follow the word numbers noted beside the fields in problm.h; word(6) gives
// label[0], word(13) format_cases.
std::int32_t& PROBLM::word(int n) {
    switch (n) {
        case 1:
            return ncases;
        case 2:
            return ninput;
        case 3:
            return input_unit;
        case 4:
            return add_count;
        case 5:
            return timing;
        case 6:
            return label[0];
        case 7:
            return label[1];
        case 8:
            return save_unit;
        case 9:
            return blank;
        case 10:
            return word10;
        case 11:
            return blank_nonzero;
        case 12:
            return input_kind;
        case 13:
            return format_cases;
        case 14:
            return mult;
        case 15:
            return reclen;
        case 16:
            return column;
        case 17:
            return error_count;
        case 18:
            return errlim;
        case 19:
            return mchar;
        case 20:
            return nzrod;
        case 21:
            return nzero;
        case 22:
            return ntotal;
        case 23:
            return ncasev;
        case 24:
            return nuse;
        case 25:
            return status;
        case 26:
            return blank_mode;
        case 27:
            return nderived;
        case 28:
            return nkept;
        case 29:
            return nsave_missing;
        case 30:
            return append_len;
        case 31:
            return nappend;
        case 32:
            return freq;
        case 33:
            return weight;
        case 34:
            return rweight;
        case 35:
            return cases_to_list;
        case 36:
            return mmv;
        case 37:
            return nmax;
        case 38:
            return table_size;
        case 39:
            return ble;
        case 40:
            return scratch_unit;
        default:
            break;
    }
    // Word 41 is spare[0] and word 64 is spare[23].
    if (n >= 41 && n <= kWords) return spare[static_cast<std::size_t>(n - 41)];
    static thread_local std::int32_t scratch = 0;
    // Zeroed on each call, so a stray read gives 0 and a stray write is lost.
    scratch = 0;
    return scratch;
}

PROBLM& problm() {
    static PROBLM p;
    return p;
}

// A fresh PROBLM restores defaults such as input_unit 5, reclen 80 and mmv -1.
static void reset_problm() { problm() = PROBLM{}; }
const LibraryReset problm_joins{reset_problm};

}  // namespace zolm
