#include "flib/instructions/paragraphs/sfstat.h"

#include "flib/runtime/base/reset.h"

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
    static thread_local std::int32_t scratch = 0;
    scratch = 0;
    return scratch;
}

SFSTAT& sfstat() {
    static SFSTAT s;
    return s;
}

namespace {
bool (*save_hold)(bool saves) = nullptr;
}  // namespace

void set_save_hold(bool (*hold)(bool saves)) { save_hold = hold; }

bool hold_save_file(bool saves) { return save_hold == nullptr || save_hold(saves); }

namespace {
MadeElsewhere (*maker_wait)(const std::string& file) = nullptr;
}  // namespace

void set_save_maker_wait(MadeElsewhere (*wait)(const std::string& file)) { maker_wait = wait; }

MadeElsewhere wait_for_save_file_maker(const std::string& file) {
    return maker_wait == nullptr ? MadeElsewhere::free : maker_wait(file);
}

static void reset_sfstat() { sfstat() = SFSTAT{}; }
const LibraryReset sfstat_joins{reset_sfstat};

}  // namespace zolm
