#include "flib/casedata/savefile/sf_input.h"

#include <algorithm>
#include <vector>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sfdir.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"

namespace zolm {

namespace {

// Variables the search may take: TNAM and TEMP (two words a name) and
// SUSE (one word) for each, in the free workspace.
std::int32_t capacity() {
    return std::max<std::int32_t>(MXLNTH(3, 5, ws::size(ws::TNAM) * 2 + ws::size(ws::TEMP) * 2 + ws::size(ws::SUSE)),
                                  0);
}

}  // namespace

std::int32_t open_input_data_set(bool directory) {
    const std::int32_t cap = capacity();
    std::vector<std::int32_t> positions;
    std::vector<Name8> names, file_names;
    if (directory) {
        std::int32_t largest = 0;
        SFTOFC(cap, positions, names, largest);
    }
    std::int32_t nvars = cap, weight = 7;
    SFOPEN(nvars, positions, names, file_names, weight);
    if (weight != 0) return 0;
    ws::assign(ws::SUSE, positions);
    ws::assign(ws::TNAM, names);
    ws::assign(ws::TEMP, file_names);
    problm().ninput = nvars;
    return sfstat().read_unit;
}

void report_input_data_set() { SFIRPT(sf::sfwork().weight); }

}  // namespace zolm
