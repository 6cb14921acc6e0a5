// Printable files opened on a unit outside the unit and file table.
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/flunit_detail.h"
#include "platform/kit/files/names.h"

namespace zolm {

bool open_print_unit(std::int32_t unit, std::string_view name) {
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
    spec.action = units::Action::Write;
    spec.carriage_control = true;
    return run_units().open(unit, spec) == 0;
}

}  // namespace zolm
