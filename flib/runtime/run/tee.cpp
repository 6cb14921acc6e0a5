#include "flib/runtime/run/tee.h"

#include <string>

#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/services.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/pcfiles.h"
#include "platform/kit/base/cp437.h"
#include "platform/units/units.h"

namespace zolm {

namespace {
// The tee's file lives on a unit of the tee's own table.
constexpr int kTeeUnit = 1;
}  // namespace

ConsoleTee::ConsoleTee() : table_(std::make_unique<units::Units>()) {}

ConsoleTee::~ConsoleTee() { drop(); }

bool ConsoleTee::start(std::string_view file) {
    stop();
    units::OpenSpec spec;
    spec.file = std::string(file);
    spec.status = units::Status::Unknown;
    spec.action = units::Action::Write;
    spec.append = true;
    spec.carriage_control = true;
    // Another run appending its listing to the same file goes first: each
    // listing arrives whole. The console says so at once.
    spec.lock_wait = units::kAppendLockWait;
    spec.on_wait = [](const std::string& line) { pc_say_at_once(line); };
    spec.holds = kit::FileKind::listing;
    if (table_->open(kTeeUnit, spec) != 0) return false;
    mark_listing_addition(*table_, kTeeUnit);
    file_ = std::string(file);
    running_ = true;
    return true;
}

int ConsoleTee::open_error() const { return table_->open_error(); }

void ConsoleTee::stop() { end(true); }

void ConsoleTee::drop() { end(false); }

void ConsoleTee::end(bool report) {
    if (!running_) return;
    if (report) {
        close_unit_checked(*table_, kTeeUnit);
    } else {
        table_->close(kTeeUnit);
    }
    running_ = false;
    file_.clear();
}

void ConsoleTee::copy(char cc, std::string_view text) {
    if (!running_) return;
    // Written as the listing file is: UTF-8.
    std::string line(1, cc);
    line += kit::pc_to_utf8(text);
    check_unit_write(*table_, kTeeUnit, table_->write_line(kTeeUnit, line));
}

void ConsoleTee::flush() {
    if (running_) check_unit_write(*table_, kTeeUnit, table_->flush(kTeeUnit));
}

ConsoleTee& console_tee() {
    static ConsoleTee tee;
    return tee;
}

static void reset_console_tee() { console_tee().drop(); }
const LibraryReset console_tee_joins{reset_console_tee};

}  // namespace zolm
