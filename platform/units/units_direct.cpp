// Direct-access records, and formatted transfer on units and internal texts.
#include <cerrno>

#include "platform/units/iostat.h"
#include "platform/units/unit_state.h"
#include "platform/units/units.h"

namespace zolm::units {

namespace {

// Byte offset of record rec, counted from 1: with recl 80, record 3 starts at 160.
int direct_offset(const Unit& u, std::int64_t rec, std::int64_t& off) {
    if (rec < 1) return IOS_NO_RECORD;
    const std::int64_t recl = u.spec.recl;
    // Refuses a record whose end, off plus recl, would pass INT64_MAX, so the sums made from off
    // later cannot overflow.
    if (rec - 1 > (INT64_MAX - recl) / recl) return IOS_NO_RECORD;
    off = (rec - 1) * recl;
    return IOS_OK;
}

}  // namespace

// A record must lie wholly inside the file, so a read past the end gives IOS_NO_RECORD, not end of
// file.
int Units::read_direct(int unit, std::int64_t rec, std::vector<std::uint8_t>& data) {
    data.clear();
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.access != Access::Direct || !u->file.seekable()) return IOS_WRONG_ACCESS;
    std::int64_t off = 0;
    if ((st = direct_offset(*u, rec, off)) != IOS_OK) return st;
    // With recl 80 and a 200-byte file, record 3 would end at 240, so it is missing.
    if (off + u->spec.recl > u->file.size()) return IOS_NO_RECORD;
    data.resize(static_cast<std::size_t>(u->spec.recl));
    if (int e = u->file.seek(off)) return sys_fail(*u, e);
    std::size_t got = 0;
    if (int e = u->file.read(data, got)) return sys_fail(*u, e);
    // A read that brings fewer than recl bytes counts as a missing record, and data is left empty.
    if (got != data.size()) {
        data.clear();
        return IOS_NO_RECORD;
    }
    return IOS_OK;
}

int Units::write_direct(int unit, std::int64_t rec, std::span<const std::uint8_t> data) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.access != Access::Direct || !u->file.seekable()) return IOS_WRONG_ACCESS;
    // A unit whose file could only be opened for reading reports the reason kept from the open as
    // a system failure.
    if (u->readonly) return sys_fail(*u, u->readonly_err);
    if (data.size() > static_cast<std::size_t>(u->spec.recl)) return IOS_TOO_LONG;
    std::int64_t off = 0;
    if ((st = direct_offset(*u, rec, off)) != IOS_OK) return st;
    if (int e = u->file.seek(off)) return sys_fail(*u, e);
    if (int e = u->file.write(data)) return sys_fail(*u, e);
    // A short record is filled out to recl: 6 bytes in a 10-byte record get 4 blanks in a
    // formatted file, 4 zero bytes otherwise.
    const std::size_t pad = static_cast<std::size_t>(u->spec.recl) - data.size();
    if (pad > 0) {
        std::vector<std::uint8_t> fill(pad, u->spec.form == Form::Formatted ? ' ' : 0);
        if (int e = u->file.write(fill)) return sys_fail(*u, e);
    }
    return IOS_OK;
}

namespace {

// Each record that format_write produces goes to the unit as one line through write_line, so
// carriage control and its checks apply.
class UnitSink final : public RecordSink {
public:
    UnitSink(Units& units, int unit) : units_(units), unit_(unit) {}
    int put(std::string_view record) override { return units_.write_line(unit_, record); }

private:
    Units& units_;
    int unit_;
};

// Reads each record with read_line into line_, which the view points into until the next call;
// read_line's status is passed back unchanged.
class UnitSource final : public RecordSource {
public:
    UnitSource(Units& units, int unit) : units_(units), unit_(unit) {}
    int next(std::string_view& record) override {
        int st = units_.read_line(unit_, line_);
        record = line_;
        return st;
    }

private:
    Units& units_;
    int unit_;
    std::string line_;
};

// Hands out the given records in order, then IOS_END; it does not own the strings, so they must
// outlive the read.
class TextSource final : public RecordSource {
public:
    explicit TextSource(std::span<const std::string_view> records) : records_(records) {}
    int next(std::string_view& record) override {
        if (next_ >= records_.size()) return IOS_END;
        record = records_[next_++];
        return IOS_OK;
    }

private:
    std::span<const std::string_view> records_;
    std::size_t next_ = 0;
};

}  // namespace

int Units::write_formatted(int unit, const Format& format, std::span<const OutItem> items) {
    UnitSink sink(*this, unit);
    return format_write(format, items, sink);
}

int Units::read_formatted(int unit, const Format& format, std::span<const InItem> items) {
    UnitSource source(*this, unit);
    return format_read(format, items, source);
}

int read_internal(std::span<const std::string_view> records, const Format& format, std::span<const InItem> items) {
    TextSource source(records);
    return format_read(format, items, source);
}

// The single text is one record, held in a local array that lasts for the whole read.
int read_internal(std::string_view text, const Format& format, std::span<const InItem> items) {
    const std::string_view one[1] = {text};
    return read_internal(std::span<const std::string_view>(one), format, items);
}

}  // namespace zolm::units
