/*
 * Maps the five save-file word numbers onto SFSTAT fields and holds the one record. It also passes
 * save-file hold and wait requests to the writer through the services record.
 */
#include "flib/instructions/paragraphs/sfstat.h"

#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/services.h"

namespace zolm {

std::int32_t& SFSTAT::word(int n) {
    switch (n) {
        case 1:
            return read_unit;
        case 2:
            return write_unit;
        case 3:
            return read_nvars;
        case 4:
            return per_record;
        case 5:
            return save_form;
        default:
            break;
    }
    // Every out-of-range number shares one thread-local word, zeroed on each call so an earlier
    // write never shows through a later read.
    static thread_local std::int32_t scratch = 0;
    scratch = 0;
    return scratch;
}

SFSTAT& sfstat() {
    static SFSTAT s;
    return s;
}

bool hold_save_file(bool saves) { return services().plinfo.save_hold(saves); }

MadeElsewhere wait_for_save_file_maker(const std::string& file) { return services().plinfo.save_maker_wait(file); }

static void reset_sfstat() { sfstat() = SFSTAT{}; }
const LibraryReset sfstat_joins{reset_sfstat};

}  // namespace zolm
