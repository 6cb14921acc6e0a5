#include "flib/casedata/savefile/sf_input.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "flib/casedata/savefile/sfdir.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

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

bool portable_lines_fit() {
    const auto& st = sfstat();
    const std::int32_t unit = st.read_unit, nv = st.read_nvars;
    std::vector<std::int32_t> words;
    std::int64_t at = -1;
    // A FORMAT that is none, or a file that cannot be positioned, is left
    // to the case reader.
    if (unit <= 0 || nv <= 0 || !sf::compile_data_format(ws::text(ws::FORM), words) ||
        run_units().position(unit, at) != units::IOS_OK)
        return true;
    bool overlong = false;
    {
        sf::UnitChannel channel(unit);
        cases::FormatReader format(words, channel, sf::missing_code());
        std::vector<float> values;
        format.read(nv, values);
        overlong = format.overlong();
    }
    if (run_units().reposition(unit, at) != units::IOS_OK) return true;
    if (!overlong) return true;
    // Named as the INPUT paragraph completed it.
    std::string name = probch().input_file;
    if (name.empty()) FLTNAM(4, name);
    LINUP(0, 3);
    instr_message(kError, {"INPUT FILE " + shown_name(name) + ": CASE 1 CANNOT BE READ BY THE FILE'S DATA FORMAT."});
    return false;
}

}  // namespace zolm
