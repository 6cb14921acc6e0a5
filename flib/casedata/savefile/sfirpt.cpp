// SFIRPT: the description of the input data set.
#include <algorithm>
#include <vector>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sfdir.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// The title goes in columns 1 to 12, "NOT " at column 14 when the word differs, and the value from
// column 18.
void word_line(std::string_view title, bool differs, std::span<const char> value) {
    BLMVCH(title, 1, 12);
    if (differs) BLMVCH("NOT ", 14, 4);
    if (!value.empty()) BLMVST(value, 1, 18, static_cast<std::int32_t>(value.size()));
    BLRITE(0, 0);
}

}  // namespace

void SFIRPT(std::int32_t weight) {
    const auto& ch = probch();
    auto& sf = sfstat();
    LINUP(0, 10);
    listing_line("");
    listing_line(" INPUT ZOLM FILE");
    const auto code = sf::listed(ch.input_code), content = sf::listed(ch.input_content);
    const auto label = sf::listed(ch.input_label);
    word_line("CODE. . . IS", (weight & 4) != 0, code);
    word_line("CONTENT . IS", (weight & 2) != 0, content);
    word_line("LABEL . . IS", (weight & 1) != 0, {});
    // The label itself takes the next line, up to 40 characters from column 1.
    BLMVST(std::span<const char>(label), 1, 1, 40);
    BLRITE(0, 0);
    // When any word differs, the error decision is taken and no variables are listed.
    if (weight != 0) {
        GETSER(kError);
        return;
    }
    std::vector<Name8> names = ws::blanked_names(ws::TEMP);
    // If no variable count was read, the names come from TNAM and the count from PROBLM, and that
    // count is stored back in sfstat.
    if (sf.read_nvars == 0) {
        names = ws::blanked_names(ws::TNAM);
        sf.read_nvars = problm().ninput;
    }
    for (Name8& name : names) name = sf::listed(name);
    std::vector<std::int32_t> positions = ws::ints(ws::SUSE);
    std::size_t room = names.size();
    if (positions.empty()) {
        positions.push_back(0);  // numbered 1, 2, ...
    } else {
        room = std::min(room, positions.size());
    }
    // The count is bounded by the names and positions on hand, and a negative count becomes 0.
    // Five names go on each line, so n=12 reserves 3 lines.
    const auto n = static_cast<std::int32_t>(std::min(static_cast<std::size_t>(std::max(sf.read_nvars, 0)), room));
    LINUP(1, (n + 4) / 5);
    listing_line(" VARIABLES");
    PLINPV(1, 5, 5, 1, 8, positions, names, n);
}

}  // namespace zolm
