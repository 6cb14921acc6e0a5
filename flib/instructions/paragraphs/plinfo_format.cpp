// The input-format steps of the problem driver.
#include "flib/instructions/paragraphs/plinfo_format.h"

#include <algorithm>
#include <string>

#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"

namespace zolm {

namespace {

bool go_on() { return services().instructions.iuserr(0) == 1; }

// Characters one value holds: the widest A field.
std::int32_t chars_per_value() { return pcunits()[1]; }

}  // namespace

void PLINF3(std::int32_t reclen) {
    auto& pr = problm();
    if (pr.ninput > 0 && pr.input_kind >= kRecFree) {
        if (reclen > 0) {
            pr.reclen = reclen;
        } else if (pr.data_in_instructions) {
            pr.reclen = pcunits()[4];
        } else {
            pr.reclen = 80;
        }
    }
    pr.column = 0;
    pr.error_count = 0;
}

bool InputFormat::compile(std::int32_t recl) {
    auto& pr = problm();
    // The room left for the compiled words, FORQ's present words given
    // back; MXLNTH reports when there is none.
    const std::int32_t room = MXLNTH(0, 1, ws::size(ws::FORQ));
    std::vector<std::int32_t> words;
    std::int32_t used = 0;
    const std::int32_t unit = pcunits().listing_unit();
    if (room > 0) {
        FORCMP(ws::text(ws::FORM), chars_per_value(), words, unit, ws::size(ws::FORM), used);
    }
    const bool compiled = used >= 2 && words[static_cast<std::size_t>(used - 2)] == kFmtEnd;
    if (compiled) {
        words.resize(static_cast<std::size_t>(used + kFormatSpare), 0);
        ws::assign(ws::FORQ, words);
    } else {
        // No usable format: the case reader finds none rather than a part.
        ws::resize(ws::FORQ, 0);
    }
    if (!go_on()) return false;
    if (!compiled || ws::size(ws::FORQ) == 0) return true;
    std::int32_t longest = 0, records = 0;
    FORSIM(std::span<const std::int32_t>(words).first(static_cast<std::size_t>(used)), table_, unit, longest,
           std::max(pr.mult, 1), pr.ninput, records, recl);
    pr.format_cases = std::max(records, 1);
    pr.reclen = recl > 0 ? recl : longest;
    // A format that would loop without data, or records longer than RECL,
    // must not reach the case reader.
    return go_on();
}

void InputFormat::analyse() const {
    const auto& pr = problm();
    std::string reading;
    FORANA(ws::text(ws::FORM), ws::size(ws::FORM), pr.input_kind, pr.reclen, reading);
    // Blanks mean nothing in a format; without them the longest layout
    // still fits its 24 characters.
    std::erase(reading, ' ');
    auto& layout = inchar().text;
    for (std::size_t i = 0; i < 24; ++i) layout[36 + i] = i < reading.size() ? reading[i] : ' ';
}

void InputFormat::print_formats() const {
    const auto& pr = problm();
    const auto names = ws::blanked_names(ws::VNAM);
    std::string flat;
    for (const Name8& n : names) flat.append(n.begin(), n.end());
    auto formats = ws::ints(ws::INTS);
    if (formats.size() < static_cast<std::size_t>(std::max(pr.ninput, 0))) {
        formats.resize(static_cast<std::size_t>(pr.ninput), 0);
    }
    VARPRT(table_, flat, pr.ninput, std::max(pr.mult, 1), formats, probop().vnames);
    ws::assign(ws::INTS, formats);
}

}  // namespace zolm
