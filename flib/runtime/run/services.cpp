#include "flib/runtime/run/services.h"

#include <cstdio>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/stopit.h"
#include "flib/runtime/run/tee.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/screen/screen.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace zolm {

namespace {

// Text for the console: the PC characters other than plain ASCII shown as
// their glyphs.
std::string console_text(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 32 && c < 127) || c == '\n') {
            out += ch;
        } else {
            kit::cp437_append_utf8(c, out);
        }
    }
    return out;
}

// One buffer for every record keeps the write free of allocations; a run
// that ends gives its room back.
std::string& record_buffer() {
    static std::string line;
    return line;
}
const LibraryReset record_buffer_joins{[] { std::string().swap(record_buffer()); }};

}  // namespace

void write_listing_record(units::Units& table, std::int32_t unit, char cc, std::string_view text) {
    // The run holds its text in the PC set; people and other programs read
    // the listing as UTF-8.
    std::string& line = record_buffer();
    line.assign(1, cc);
    kit::append_pc_as_utf8(line, text);
    check_unit_write(table, unit, table.write_line(unit, line));
    // The tee copies what the console shows of the listing.
    if (unit == pcunits().listing_unit() && table.file_name(unit).empty()) console_tee().copy(cc, text);
}

void write_console_prompt(units::Units& table, std::string_view text) {
    const std::string shown = console_text(text);
    if (table.file_name(units::kConsoleUnit).empty()) {
        // A new console line that stays open for the answer.
        check_unit_write(table, units::kConsoleUnit, table.write_line(units::kConsoleUnit, " " + shown));
    } else {
        std::fwrite(shown.data(), 1, shown.size(), stdout);
        std::fflush(stdout);
    }
}

std::optional<std::string> read_unit_line(units::Units& table, std::int32_t unit) {
    std::string line;
    if (table.read_line(unit, line) != 0) return std::nullopt;
    return line;
}

void standard_run_services(Services& s) {
    s.runtime.stop = [](std::string_view routine, std::int32_t code) { STOPIT(routine, code); };
    s.runtime.bcheck = [](std::int32_t id) { BCHECK(id); };
    s.runtime.getser = [](std::int32_t level) { GETSER(level); };
    s.console.line = [](std::string_view text) {
        if (run_units().file_name(units::kConsoleUnit).empty()) {
            write_record(units::kConsoleUnit, ' ', text);
            return;
        }
        std::string line = kit::pc_to_utf8(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    };
    s.instructions.iuserr = [](std::int32_t mode) {
        std::int32_t answer = 0;
        IUSERR(answer, mode);
        return answer;
    };
    s.instructions.read_line = [](std::int32_t unit) {
        LineRead r;
        std::string line;
        const int st = run_units().read_line(unit, line);
        if (st == 0) {
            // Instructions (and the data among them) come in as UTF-8 or
            // as PC-set bytes; inside they are the PC set.
            r.kind = LineRead::Kind::line;
            r.text = kit::utf8_to_pc(line);
        } else if (st > 0) {
            r.kind = LineRead::Kind::error;
            r.text = st == units::IOS_TOO_LONG ? long_line_text(run_units().file_name(unit))
                                               : "I/O status " + std::to_string(st);
        }
        return r;
    };
}

}  // namespace zolm
