// Rows of a work file: on a scratch unit one framed record per row, in
// memory N words per row in the row store from the file's offset.
#include <cstring>
#include <vector>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "hosts/datamgr/dmstore.h"
#include "platform/units/units.h"

namespace zolm::dm {

namespace {

// First element of row r in the row store; 0 when the row does not lie
// wholly inside it.
std::int64_t row_start(std::int32_t off, std::int32_t n, std::int32_t r) {
    // Rows lie back to back from two words past off: off 10 and n 3 put row 2 at elements 15 to
    // 17, and a row passing ROWS's end gives 0.
    const std::int64_t first = static_cast<std::int64_t>(r - 1) * n + off + 2;
    if (n <= 0 || off < 0 || first < 1 || first + n - 1 > ws::size(ROWS)) return 0;
    return first;
}

// Right-justifies v in w columns, or fills them with stars when wider: 123 in 4 gives " 123",
// 12345 gives "****".
std::string i_field(std::int64_t v, std::size_t w) {
    std::string s = std::to_string(v);
    return s.size() > w ? std::string(w, '*') : std::string(w - s.size(), ' ') + s;
}

// A write the scratch unit refused: listed, and the row store's writing
// ends there.
void write_failed(std::int32_t unit, std::int32_t& status) {
    status = 2;
    LINUP(2, 0);
    listing_line("");
    listing_line(" *** I/O ERROR -- WRITING TO UNIT NUMBER" + i_field(unit, 4));
}

}  // namespace

// where 0 or more is a memory offset, else minus a scratch unit; r counts rows already read and
// moves on before the read, so a pass starts with r 0. Status 1 means the last row was passed or
// the unit ran out, status 2 a read or placement fault; the unit ends rewind so the next pass
// starts at the first record.
void GETROW(std::int32_t where, std::int32_t n, std::int32_t& r, std::int32_t last, std::span<std::int32_t> row,
            std::int32_t& status) {
    const std::int32_t unit = -where;
    status = 0;
    units::Units& io = run_units();
    if (r >= last) {
        status = 1;
        if (unit > 0) io.rewind(unit);
        return;
    }
    ++r;
    // Only as many words as both n and row hold are copied.
    const std::size_t count = n > 0 ? std::min(static_cast<std::size_t>(n), row.size()) : 0;
    if (unit > 0) {
        if (r == 1) io.rewind(unit);
        std::vector<std::uint8_t> data;
        const int st = io.read_record(unit, data);
        if (st < 0) {
            status = 1;
            io.rewind(unit);
            return;
        }
        // A record shorter than n four-byte words is a fault rather than a short row.
        if (st > 0 || data.size() < 4 * static_cast<std::size_t>(n)) {
            status = 2;
            LINUP(2, 0);
            listing_line("");
            listing_line(" *** I/O ERROR -- READING FROM UNIT NUMBER" + i_field(unit, 4));
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t v = 0;
            // Words come low byte first, as RITE writes them.
            for (int b = 0; b < 4; ++b)
                v |= static_cast<std::uint32_t>(data[4 * i + static_cast<std::size_t>(b)]) << (8 * b);
            row[i] = static_cast<std::int32_t>(v);
        }
        // Rewinding after the last row readies the unit for a new pass.
        if (r == last) io.rewind(unit);
        return;
    }
    const std::int64_t first = row_start(where, n, r);
    if (first == 0) {
        status = 2;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) row[i] = memory().IB(ws::word(ROWS, first + static_cast<std::int64_t>(i)));
}

// Mirrors GETROW; a negative r only flushes the unit, and status 1 marks no room for another row.
void PUTROW(std::int32_t where, std::int32_t n, std::int32_t& r, std::int32_t last, std::span<const std::int32_t> row,
            std::int32_t& status) {
    const std::int32_t unit = -where;
    status = 0;
    units::Units& io = run_units();
    if (r < 0) {
        // The rewind puts what the unit still holds on the disk.
        if (unit > 0 && !check_unit_write(io, unit, io.rewind(unit))) write_failed(unit, status);
        return;
    }
    if (r >= last) {
        status = 1;
        if (unit > 0) io.rewind(unit);
        return;
    }
    // The next row is checked before r moves, so a full store leaves r at the rows already
    // written.
    if (unit <= 0 && row_start(where, n, r + 1) == 0) {
        status = 1;
        return;
    }
    ++r;
    // While QINTER() is true, every hundredth row written is listed.
    if (QINTER() && r % 100 == 0) {
        LINUP(1, 0);
        listing_line(" " + i_field(r, 5));
    }
    if (unit > 0) {
        if (r == 1) io.rewind(unit);
        if (!RITE(row, n, unit) || (r == last && !check_unit_write(io, unit, io.rewind(unit))))
            write_failed(unit, status);
        return;
    }
    const std::int64_t first = row_start(where, n, r);
    const std::size_t count = std::min(static_cast<std::size_t>(n), row.size());
    for (std::size_t i = 0; i < count; ++i) memory().IB(ws::word(ROWS, first + static_cast<std::int64_t>(i))) = row[i];
}

// Packs the first n words of x, low byte first, into one record of unit u and returns whether
// check_unit_write accepts it.
bool RITE(std::span<const std::int32_t> x, std::int32_t n, std::int32_t u) {
    const std::size_t count = n > 0 ? std::min(static_cast<std::size_t>(n), x.size()) : 0;
    std::vector<std::uint8_t> data(4 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint32_t>(x[i]);
        for (int b = 0; b < 4; ++b) data[4 * i + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    units::Units& io = run_units();
    return check_unit_write(io, u, io.write_record(u, data));
}

}  // namespace zolm::dm
