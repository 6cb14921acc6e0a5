// Tests and fuzz targets that run code the way a program does: the listing,
// the console and the keyboard go to the units of a table, as a program's
// set-up connects them.
#pragma once

#include <string_view>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "platform/units/units.h"

namespace zolm::test {

inline void use_run_units(units::Units& table = run_units()) {
    RuntimeServices& h = services().runtime;
    h.write_record = [&table](std::int32_t unit, char cc, std::string_view text) {
        write_listing_record(table, unit, cc, text);
    };
    h.read_record = [&table](std::int32_t unit) { return read_unit_line(table, unit); };
    h.screen_write = [&table](std::string_view text) { write_console_prompt(table, text); };
    h.keyboard_line = [&table] { return read_unit_line(table, units::kInputUnit); };
}

}  // namespace zolm::test
