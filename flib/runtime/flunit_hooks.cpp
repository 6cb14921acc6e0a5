// Connects the run-time core's unit services to the unit and file table.
#include "flib/runtime/flunit.h"
#include "flib/runtime/flunit_detail.h"
#include "flib/runtime/hooks.h"
#include "platform/kit/names.h"

namespace zolm {

void connect_unit_hooks() {
    RuntimeHooks& h = runtime_hooks();
    h.ipclun = [](std::int32_t entry) {
        std::int32_t unit = -1;
        IPCLUN(unit, entry);
        return unit;
    };
    h.open_print = [](std::int32_t unit, std::string_view name) {
        // Never over a file of the table that is open on the unit.
        if (flunit_detail::open_entry_on_unit(unit) != 0) return false;
        const kit::DeviceName dev = kit::device_name(name);
        std::optional<std::string> path;
        if (dev.kind == kit::DeviceKind::null) path = kit::null_device_path;
        else if (dev.kind == kit::DeviceKind::none) path = kit::local_name(name);
        if (!path) return false;
        units::OpenSpec spec;
        spec.file = *path;
        spec.status = units::Status::Unknown;
        spec.carriage_control = true;
        return run_units().open(unit, spec) == 0;
    };
    h.close_unit = [](std::int32_t unit) { run_units().close(unit); };
    h.read_record = [](std::int32_t unit) -> std::optional<std::string> {
        std::string line;
        if (run_units().read_line(unit, line) != 0) return std::nullopt;
        return line;
    };
}

}  // namespace zolm
