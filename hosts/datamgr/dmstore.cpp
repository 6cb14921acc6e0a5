/*
 * Keeps the data manager's work-file tables, its shared DMCOM state and the room that file rows
 * take. Each file has a name in FNAM and six words in FTAB, word 2 counting the record types ahead
 * of it, and each record type has a name in RNAM and six words in RTAB, word 5 the start of its
 * names in VNAM and word 6 their count. add_work_file appends to all of these, IVALU and set_value
 * reach a word through locate, ADSPAC stores where the rows go in file word 5, and MEMSAV saves or
 * restores the array sizes.
 */
#include "hosts/datamgr/dmstore.h"

#include <algorithm>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/trace.h"

namespace zolm::dm {

namespace {

DMCOM g_dmcom;
// The reset hook puts every DMCOM field back to its default value.
const LibraryReset g_reset([] { g_dmcom = DMCOM{}; });

// Element of array FTAB or RTAB holding word w of record n (both from 1);
// 0 when the record lies outside the array.
std::int64_t element(std::int32_t table, std::int64_t n, std::int32_t w) {
    // Records are six words each, so word 3 of record 2 is element 9.
    if (n < 1 || w < 1 || w > 6) return 0;
    const std::int64_t e = 6 * (n - 1) + w;
    return e <= ws::size(table) ? e : 0;
}

// Table and element of word K + 1 of the record IVALU reads.
std::int64_t locate(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t& table) {
    table = FTAB;
    if (IVLOC(FTAB) == 0 || i <= 0 || k < 0 || k > 5) return 0;
    // j <= 0 names the file's own record; record type j of file i is RTAB record (file word 2) +
    // j, so with 3 types ahead, j 2 and k 4 give element 6·4 + 5 = 29.
    if (j <= 0) return element(FTAB, i, k + 1);
    const std::int64_t base = element(FTAB, i, 2);
    if (base == 0) return 0;
    table = RTAB;
    return element(RTAB, static_cast<std::int64_t>(memory().IB(ws::word(FTAB, base))) + j, k + 1);
}

}  // namespace

DMCOM& dmcom() { return g_dmcom; }

std::int32_t add_work_file(std::string_view name, const std::vector<RecordType>& types, std::int32_t cases) {
    // The new file takes the next slot and its types follow the ahead types already in RTAB; file
    // words 1 and 5 start as 0 and word 6 is the first type's variable count.
    const std::int32_t slot = ws::size(FNAM) + 1;
    const std::int32_t ahead = ws::size(RTAB) / 6;
    const auto ntypes = static_cast<std::int32_t>(types.size());
    ws::resize(FNAM, slot);
    ws::set_name(FNAM, slot, name8(name));
    const std::int32_t rowlen = types.empty() ? 0 : static_cast<std::int32_t>(types.front().variables.size());
    ws::resize(FTAB, 6 * slot);
    const std::array<std::int32_t, 6> file{0, ahead, ntypes, cases, 0, rowlen};
    for (std::int32_t w = 0; w < 6; ++w)
        memory().IB(ws::word(FTAB, 6 * (slot - 1) + w + 1)) = file[static_cast<std::size_t>(w)];
    ws::resize(RNAM, ahead + ntypes);
    ws::resize(RTAB, 6 * (ahead + ntypes));
    for (std::int32_t j = 0; j < ntypes; ++j) {
        const RecordType& t = types[static_cast<std::size_t>(j)];
        const std::int32_t offset = ws::size(ws::VNAM);
        const auto nv = static_cast<std::int32_t>(t.variables.size());
        ws::resize(ws::VNAM, offset + nv);
        for (std::int32_t v = 0; v < nv; ++v)
            ws::set_name(ws::VNAM, offset + v + 1, name8(t.variables[static_cast<std::size_t>(v)]));
        ws::set_name(RNAM, ahead + j + 1, name8(t.name));
        const std::array<std::int32_t, 6> rec{0, t.level, t.label1, t.label2, offset, nv};
        for (std::int32_t w = 0; w < 6; ++w)
            memory().IB(ws::word(RTAB, 6 * (ahead + j) + w + 1)) = rec[static_cast<std::size_t>(w)];
    }
    return slot;
}

// k goes in as the record type with word 1; the result is that element's memory word less 2, or 0
// for a missing record.
std::int32_t IPOINT(std::int32_t i, std::int32_t k) {
    std::int32_t table = FTAB;
    const std::int64_t e = locate(i, k, 0, table);
    return e == 0 ? 0 : ws::word(table, e) - 2;
}

std::int32_t IVALU(std::int32_t i, std::int32_t j, std::int32_t k) {
    std::int32_t table = FTAB;
    const std::int64_t e = locate(i, j, k, table);
    return e == 0 ? 0 : memory().IB(ws::word(table, e));
}

void set_value(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t v) {
    std::int32_t table = FTAB;
    if (const std::int64_t e = locate(i, j, k, table); e != 0) memory().IB(ws::word(table, e)) = v;
}

// Takes the first free scratch unit among unit words 8, 9 and 27 (where is minus the unit), else
// memory from ROWS's current end (where is that size). In memory, rows 0 takes as many as fit, and
// too few gives status 1 and a memory message with file word 5 unset. Row length 4, 100 rows,
// extra 0 and ROWS of 50 ask for 400 + 8 + 50 = 458 words, and row 100 ends at element 451.
void ADSPAC(std::int32_t f, std::int32_t& where, std::int32_t& extra, std::int32_t& rows, std::int32_t& status) {
    STRACE("ADSPAC  ", 0);
    PCUNITS& u = pcunits();
    // A scratch unit is taken when a file keeps its rows there; a unit
    // word that names no unit is never free.
    const auto taken = [](std::int32_t unit) {
        if (unit <= 0) return true;
        for (std::int32_t s = 1; s <= ws::size(FNAM); ++s)
            if (element(FTAB, s, 5) != 0 && IVALU(s, 0, 4) == -unit) return true;
        return false;
    };
    where = 0;
    for (const int w : {8, 9, 27}) {
        if (!taken(u[w])) {
            where = -u[w];
            break;
        }
    }
    const std::int32_t size = ws::size(ROWS);
    const std::int32_t n = IVALU(f, 0, 5);
    const std::int64_t x = std::max<std::int64_t>(extra, 2 * static_cast<std::int64_t>(n));
    extra = 0;
    std::int64_t fit = 0;
    if (where == 0) {
        where = size;
        const std::int32_t room = MXLNTH(1, u[24], static_cast<std::int32_t>(-std::min<std::int64_t>(x, INT32_MAX)));
        fit = n > 0 ? room / n : rows;
        if (rows == 0) rows = static_cast<std::int32_t>(std::max<std::int64_t>(fit, 0));
        if (fit < rows) {
            status = 1;
            MORMEM(0);
            STRACE("ADSPAC  ", 1);
            return;
        }
        if (rows > 0) fit = rows;
        extra = n;
    }
    set_value(f, 0, 4, where);
    if (where < 0 && rows == 0) {
        // On a unit rows 0 becomes 32767 to the power 2 / u[24] in integer division: 32767² for 1,
        // 32767 for 2, and 1 for any other value.
        const std::int32_t per = u[24] > 0 ? 2 / u[24] : 0;
        std::int64_t r = 1;
        for (std::int32_t p = 0; p < per; ++p) r *= 32767;
        rows = static_cast<std::int32_t>(std::min<std::int64_t>(r, INT32_MAX));
    }
    // On a unit fit stays 0, so ROWS grows only by x.
    const std::int64_t want = std::max<std::int64_t>(n, 0) * std::max<std::int64_t>(fit, 0) + x + size;
    RESYZE(ROWS, static_cast<std::int32_t>(-std::min<std::int64_t>(want, INT32_MAX)), -1, 1);
    status = 0;
    STRACE("ADSPAC  ", 1);
}

void MORMEM(std::int32_t n) { MEMERR(-1, 35, "OR DELETE SOME FILES AND TRY AGAIN.", 0, n, 1, " ", 3, 3); }

// Mode 1 restores arrays 1 to 5, VNAM and the default file from DMCOM's saved words, and sizes
// LVAL, LNAM and INTS like VNAM; any other mode saves them.
void MEMSAV(std::int32_t mode) {
    STRACE("MEMSAV  ", 0);
    DMCOM& c = dmcom();
    if (mode == 1) {
        // An array that is not allocated and is to stay empty is left alone.
        const auto resize = [](std::int32_t j, std::int32_t n, std::int32_t check) {
            if (n > 0 || IVLOC(j) != 0) RESYZE(j, n, -1, check);
        };
        const std::int32_t names = c.saved[5];
        resize(ws::VNAM, names, 1);
        for (const std::int32_t j : {ws::LVAL, ws::LNAM, ws::INTS}) resize(j, names, 2);
        for (std::int32_t j = 1; j <= 5; ++j) resize(j, c.saved[static_cast<std::size_t>(j - 1)], 2);
        c.default_file = c.saved[6];
    } else {
        for (std::int32_t j = 1; j <= 5; ++j) c.saved[static_cast<std::size_t>(j - 1)] = ws::size(j);
        c.saved[5] = ws::size(ws::VNAM);
        c.saved[6] = c.default_file;
    }
    STRACE("MEMSAV  ", 1);
}

}  // namespace zolm::dm
