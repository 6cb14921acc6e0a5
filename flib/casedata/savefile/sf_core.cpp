/*
 * Gives the save-file routines bounds-checked access to workspace array elements, a record channel
 * over a unit of the run's unit table, and their shared state. Each element accessor goes through
 * word_within, so an index outside 1..size reads as zero and is not written. UnitChannel passes
 * reads and writes to its record port and notes whether the last record or line was cut short by
 * the file's end. The state is one function-local static, and reset_sfwork, which clears part of
 * it, is handed to a LibraryReset.
 */
#include "flib/casedata/savefile/sf_core.h"

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/files/bytesource.h"
#include "platform/units/iostat.h"

namespace zolm::sf {

namespace {

// First workspace word of element i of array j, or -1 when i is outside it.
std::int64_t word_within(std::int32_t j, std::int64_t i) {
    // Elements count from 1: for an array of size 5, i = 0 or 6 gives -1, which callers take as
    // nothing there.
    if (i < 1 || i > ws::size(j)) return -1;
    return ws::word(j, i);
}

}  // namespace

std::int32_t wint(std::int32_t j, std::int64_t i) {
    const std::int64_t w = word_within(j, i);
    return w < 0 ? 0 : memory().IB(static_cast<std::int32_t>(w));
}

float wreal(std::int32_t j, std::int64_t i) {
    const std::int64_t w = word_within(j, i);
    return w < 0 ? 0.0f : memory().RB(static_cast<std::int32_t>(w));
}

Name8 wname(std::int32_t j, std::int64_t i) {
    if (word_within(j, i) < 0) return Name8{};
    return ws::name(j, i);
}

std::span<const std::int32_t> wints_view(std::int32_t j) { return ws::int_view(j); }

void words_text(std::int32_t j, std::string& out) {
    out.clear();
    const std::int32_t n = ws::size(j);
    for (std::int32_t i = 1; i <= n; ++i) {
        // i stays within 1..n here, so word_within never gives -1 in this loop.
        const Tag t = memory().chars(static_cast<std::int32_t>(word_within(j, i)));
        for (const char c : t) out += c == '\0' ? ' ' : c;
    }
}

void set_wint(std::int32_t j, std::int64_t i, std::int32_t v) {
    const std::int64_t w = word_within(j, i);
    if (w >= 0) memory().IB(static_cast<std::int32_t>(w)) = v;
}

void set_wreal(std::int32_t j, std::int64_t i, float v) {
    const std::int64_t w = word_within(j, i);
    if (w >= 0) memory().set_RB(static_cast<std::int32_t>(w), v);
}

float missing_code() { return pcmiss().word[0]; }

UnitChannel::UnitChannel(std::int32_t unit) : port_(run_units(), unit) {}
int UnitChannel::read_record(std::vector<std::uint8_t>& data) {
    cut_ = false;
    std::int64_t at = -1;
    // The position is taken before the read, so that a damaged record can be read again from its
    // start.
    port_.units().position(port_.unit(), at);
    std::span<const std::uint8_t> view;
    const int st = port_.read(view);
    data.assign(view.begin(), view.end());
    if (st == units::IOS_DAMAGED && at >= 0) {
        // Whether the end of the file cut the record short: its markers
        // are read again from the file itself.
        if (const auto src = kit::open_read_source(port_.units().file_name(port_.unit())); src && src->seek(at)) {
            // A second reader over the file's own bytes gives the cut flag; the bytes it reads are
            // dropped.
            cases::ByteChannel again(*src, true);
            std::vector<std::uint8_t> scratch;
            again.read_record(scratch);
            cut_ = again.cut();
        }
    }
    return st;
}
int UnitChannel::write_record(std::span<const std::uint8_t> data, bool open) { return port_.write(data, open); }
int UnitChannel::read_line(std::string& line) {
    cut_ = false;
    const int st = port_.units().read_line(port_.unit(), line);
    if (st != units::IOS_OK) return st;
    if (ends_open_ < 0) ends_open_ = cases::file_ends_inside_line(port_.units().file_name(port_.unit()), size_) ? 1 : 0;
    std::int64_t at = -1;
    // Only a file ending inside a line can cut one short: a read that leaves the position at or
    // past size_ has taken that last, unfinished line.
    if (ends_open_ == 1 && port_.units().position(port_.unit(), at) == units::IOS_OK) cut_ = at >= size_;
    return st;
}
int UnitChannel::write_line(std::string_view line) { return port_.units().write_line(port_.unit(), line); }
int UnitChannel::rewind() { return port_.units().rewind(port_.unit()); }
int UnitChannel::backspace() { return port_.units().backspace(port_.unit()); }

SFWORK& sfwork() {
    // Made on the first call and shared by every caller after it.
    static SFWORK w;
    return w;
}

static void reset_sfwork() {
    SFWORK& w = sfwork();
    // Only the fields below are reset; the rest keep their values.
    w.rewrite.abandon();
    w.save_lock.release();
    w.rewriting = false;
    w.target.clear();
    w.io_status = 0;
    w.kind = 0;
    w.portable = false;
    w.fout_text.clear();
    w.fout_ok = false;
    w.wide.clear();
    w.weight = 7;
}
const LibraryReset sfwork_joins{reset_sfwork};

}  // namespace zolm::sf
