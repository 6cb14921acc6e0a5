#include "flib/casedata/records/lreadd.h"

#include <algorithm>
#include <cstring>

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/cp437.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace zolm {

namespace {

// A record that could not be read: its reason goes to the listing (the
// case reader then reports the case). Gives the read-failure status.
std::int32_t read_failure(std::string_view reason) {
    if (!reason.empty()) instr_message(kError, {reason});
    return 1;
}

// The next line of the instruction input: the files stacked over it first
// (the editor's run file, an expansion), then the keyboard or the unit.
std::int32_t instruction_line(std::int32_t unit, std::string& line) {
    auto& u = instruction_units();
    while (!u.stack.empty()) {
        LineRead r = u.stack.back()->next();
        if (r.kind == LineRead::Kind::line) {
            line = std::move(r.text);
            return 0;
        }
        u.stack.pop_back();
        if (r.kind == LineRead::Kind::error) return read_failure(r.text);
    }
    if (keyboard_data(unit)) {
        auto typed = services().runtime.keyboard_line();
        if (!typed) return -1;
        line = std::move(*typed);
        return 0;
    }
    LineRead r = services().instructions.read_line(unit);
    if (r.kind == LineRead::Kind::end) return -1;
    if (r.kind == LineRead::Kind::error) return read_failure(r.text);
    line = std::move(r.text);
    return 0;
}

// One buffer for every record keeps the read free of allocations (a record
// read whole stays in it until the next read); a run that ends gives its
// room back.
std::string& record_buffer() {
    static std::string line;
    return line;
}
const LibraryReset record_buffer_joins{[] { std::string().swap(record_buffer()); }};

}  // namespace

bool keyboard_data(std::int32_t unit) {
    if (unit != pcunits().instruction_unit()) return false;
    const auto& u = instruction_units();
    return u.stack.empty() && (u.keyboard || services().instructions.keyboard_input());
}

std::int32_t read_data_line(std::int32_t unit, std::string& line, std::string_view& text) {
    text = {};
    if (unit == pcunits().instruction_unit()) {
        const std::int32_t st = instruction_line(unit, line);
        text = line;
        return st;
    }
    units::PreparedLine prepared;
    const int st = run_units().read_prepared_line(unit, line, text, prepared);
    if (st == units::IOS_TOO_LONG) return read_failure(long_line_text(run_units().file_name(unit)));
    if (st != 0) return st < 0 ? -1 : 1;
    // A data file is UTF-8 or PC-set bytes; a field counts characters of
    // the PC set. A line read ahead was turned so already.
    if (prepared.work == nullptr) {
        kit::utf8_to_pc_in_place(line);
        text = line;
    }
    return 0;
}

void LREADD(std::int32_t unit, std::span<char> rec, std::int32_t nw, std::int32_t& status, std::string_view* whole) {
    std::string& line = record_buffer();
    std::string_view text;
    status = read_data_line(unit, line, text);
    if (status != 0) return;
    if (whole != nullptr) *whole = text;
    const std::size_t area = std::min(rec.size(), static_cast<std::size_t>(std::max(nw, 0)) * 8);
    const std::size_t n = std::min(area, text.size());
    std::memcpy(rec.data(), text.data(), n);
    if (n < area) std::memset(rec.data() + n, ' ', area - n);
}

}  // namespace zolm
