/*
 * Implements the "TST" test filter as three callbacks wired into the library by
 * RegisterTestFilter. Probe accepts a file only when its first four bytes are "TST\n". Reader
 * skips that header line and turns each later "row column value" line into a cell passed to
 * DFileStoreCell. Writer emits the header, then loads every cell of the handle's rows × columns
 * grid in row order and writes one line per text or double cell. Both Reader and Writer return 1
 * on success and 0 or a DFileError result on failure.
 */
#include "test_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zolm::filters::test {

namespace {

// The unnamed int parameter is ignored. head starts zeroed, so a short read leaves zeros that can
// never match the four header bytes.
int Probe(DFileFileObject& f, int) {
    char head[4] = {};
    std::int64_t got = 0;
    return DFileFileRead(&f, head, 4, &got) && std::memcmp(head, "TST\n", 4) == 0 ? 1 : 0;
}

int Reader(DFileHandle* h) {
    char line[600];
    // Discards the header line that Probe already checked; its length is not looked at.
    DFileReadLine(h->file.get(), line, sizeof line);  // "TST"
    int n;
    while ((n = DFileReadLine(h->file.get(), line, sizeof line)) >= 0) {
        // The abort flag is checked once per line, so an abort takes effect between lines.
        if (h->abortWord) return DFileError(kErrAborted);
        if (std::strcmp(line, "FAIL") == 0) return DFileError(kErrRecordLong);
        unsigned row = 0, col = 0;
        int used = 0;
        // %n records the offset just past the two numbers and any following blanks. For "3 2
        // 'abc", row is 3, column is 2 and used is 4, so line[4] is the quote and the text is
        // "abc". Lines with fewer than two numbers are skipped.
        if (std::sscanf(line, "%u %u %n", &row, &col, &used) < 2) continue;
        DFileCell c;
        // The casts keep only the low 16 bits, so a row of 65536 becomes 0.
        c.row = static_cast<std::uint16_t>(row);
        c.column = static_cast<std::uint16_t>(col);
        if (line[used] == '\'') {
            c.type = kCellText;
            DFileCopyText(c.text, line + used + 1, sizeof c.text);
        } else {
            c.type = kCellDouble;
            // An unreadable remainder makes strtod give 0.0.
            c.doubleValue = std::strtod(line + used, nullptr);
        }
        if (!DFileStoreCell(h, c)) return 0;
    }
    return 1;
}

int Writer(DFileHandle* h) {
    DFileWriteText(h->file.get(), "TST\n");
    for (std::uint32_t r = 0; r < h->rows; ++r)
        for (std::uint32_t c = 0; c < h->columns; ++c) {
            DFileCell cell;
            cell.row = static_cast<std::uint16_t>(r);
            cell.column = static_cast<std::uint16_t>(c);
            // A cell that cannot be loaded ends the write with 0.
            if (!DFileLoadCell(h, cell)) return 0;
            char line[kMaxCellText + 64];
            // Lets a test force the writer's error by storing the text "FAIL".
            if (cell.type == kCellText && std::strcmp(cell.text, "FAIL") == 0) return DFileError(kErrRecordLong);
            if (cell.type == kCellText) std::snprintf(line, sizeof line, "%u %u '%s\n", r, c, cell.text);
            else if (cell.type == kCellDouble)
                std::snprintf(line, sizeof line, "%u %u %.17g\n", r, c, cell.doubleValue);
            else continue;
            DFileWriteText(h->file.get(), line);
        }
    return 1;
}

}  // namespace

int RegisterTestFilter() {
    // The returned value identifies the filter in the slot and format calls below, and it is
    // returned to the caller.
    const int f = DFileRegisterFilter("TST", "Test filter", 0, 0x23, kFilterVersion, 16);
    DFileSetFilterSlot(f, 1, DFileSlot(&Probe));
    DFileSetFilterSlot(f, 3, DFileSlot(&Reader));
    DFileSetFilterSlot(f, 4, DFileSlot(&Writer));
    DFileRegisterFormat(f, "TSTF", "Test format");
    return f;
}

}  // namespace zolm::filters::test
