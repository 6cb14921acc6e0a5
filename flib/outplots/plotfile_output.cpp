#include "flib/outplots/plotfile_output.h"

#include "flib/outplots/plotfile_codec.h"
#include "flib/runtime/run/flunit.h"
#include "platform/units/iostat.h"

#include <string>

namespace zolm {

kit::Status PlotFileOutput::begin_new(int unit, std::string_view name) {
    append_ = false;
    unit_ = unit;
    error_ = 0;
    if (kit::Status s = rewrite_.begin(name, kit::FileKind::plot_file); !s || rewrite_.write_name().empty()) {
        rewrite_.abandon();
        return kit::Status::failure(s.message.empty() ? "Cannot create " + std::string(name) : s.message);
    }
    units::OpenSpec spec;
    spec.file = rewrite_.write_name();
    spec.status = units::Status::Old;
    spec.action = units::Action::Write;
    spec.form = units::Form::Unformatted;
    if (int st = run_units().open(unit, spec); st != units::IOS_OK) {
        rewrite_.abandon();
        return kit::Status::failure("Cannot create " + std::string(name));
    }
    return kit::Status::success();
}

kit::Status PlotFileOutput::begin_append(int unit, std::int32_t plots) {
    append_ = true;
    unit_ = unit;
    error_ = 0;
    plots_ = plots;
    if (run_units().position(unit, start_) != units::IOS_OK)
        return kit::Status::failure("The plot file cannot be positioned at its end.");
    // The end record the plots go in over is kept: a write that fails takes
    // the addition back, and a file already past the file-size limit is
    // refused before its end record is cut off (it could not be written
    // again there).
    marked_ = run_units().mark_addition(unit) == units::IOS_OK;
    return kit::Status::success();
}

bool PlotFileOutput::write(std::span<const std::uint8_t> record, bool open_marker) {
    if (run_units().write_record(unit_, record, open_marker) == units::IOS_OK) return true;
    if (error_ == 0) error_ = run_units().system_error(unit_);
    return false;
}

kit::Status PlotFileOutput::finish(bool ok) {
    auto& u = run_units();
    if (ok) {
        ok = u.flush(unit_) == units::IOS_OK;
        if (!ok && error_ == 0) error_ = u.system_error(unit_);
    }
    // The system's reason, when it gave one; the caller words the rest.
    const std::string target = append_ || rewrite_.target().empty() ? std::string("the plot file") : rewrite_.target();
    const auto write_failed = [this, &target] {
        return kit::Status::failure(error_ != 0 ? kit::system_message("cannot write", target, error_) : "");
    };
    if (!append_) {
        int err = 0;
        const bool closed = u.close(unit_, &err) == units::IOS_OK;
        if (!closed && error_ == 0) error_ = err;
        if (!ok || !closed) {
            rewrite_.abandon();
            return write_failed();
        }
        return rewrite_.commit();
    }
    if (ok) return u.backspace(unit_) == units::IOS_OK ? kit::Status::success() : write_failed();
    // The file as it was, positioned at its end record again.
    if (marked_ && u.take_back_addition(unit_) == units::IOS_OK) {
        u.backspace(unit_);
        return write_failed();
    }
    // Take back the records of this call and put the end record back.
    const auto end = plot_end_record(plots_);
    if (u.reposition(unit_, start_) == units::IOS_OK && u.write_record(unit_, end) == units::IOS_OK &&
        u.flush(unit_) == units::IOS_OK)
        u.backspace(unit_);
    return write_failed();
}

}  // namespace zolm
