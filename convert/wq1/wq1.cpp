/*
 * Reads a Quattro Pro byte source into a Wq1Sheet one record at a time. record() frames each
 * record and tells a clean end, a read error (message) or a cut (cut_short) apart. ScanWQ1
 * requires a beginning record first, then takes dimensions, column widths and cells in any order
 * until the end record. After the loop, a message makes the result -1. A cut after the first
 * record gives 1, with the size rebuilt from the cells read. is_WQ1File only tests the first six
 * bytes.
 */
#include "convert/wq1/wq1.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zolm::convert {

namespace {

// The beginning record's body must start with this word, both in is_WQ1File and in ScanWQ1's
// first-record check.
constexpr std::uint16_t kVersion = 0x5120;
constexpr const char* kNotQuattro = "< This is not a Quattro Pro file. Please check! >";

// Little-endian: bytes 0x20, 0x51 give 0x5120.
std::uint16_t word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// One record: its type and body; false at the end of the source, or with
// a message on a failed read, or with cut set (where the record that the
// file ends inside begins) when the file ends inside a record.
bool record(kit::ByteSource& s, std::uint16_t& type, std::vector<std::uint8_t>& body, std::string& message,
            std::string& cut) {
    // Kept so that a cut names where the record began; the fixture cut after 20 bytes names byte
    // 18.
    const std::int64_t at = s.tell();
    std::uint8_t head[4];
    const std::size_t got = s.read(head, 4);
    // No bytes and no failure is a clean end between records; ScanWQ1 then decides whether the end
    // record was seen.
    if (got == 0 && !s.failed()) return false;
    if (s.failed()) {
        message = got < 2 ? "*** Error in reading record type." : "*** Error in reading record length.";
        return false;
    }
    // One to three header bytes means the file ends inside a header, such as the end record's
    // length.
    if (got < 4) {
        cut = "the file ends inside the record that begins at byte " + std::to_string(at);
        return false;
    }
    type = word(head);
    // The length is a 16-bit word, so a body never exceeds 65535 bytes.
    body.resize(word(head + 2));
    if (s.read(body.data(), body.size()) != body.size()) {
        if (s.failed()) message = "*** Error in reading record length.";
        else cut = "the file ends inside the record that begins at byte " + std::to_string(at);
        return false;
    }
    return true;
}

// A label's text: the bytes after skip up to a zero byte or the record's
// end, at most kWq1MaxText of them.
std::string label(const std::vector<std::uint8_t>& body, std::size_t from) {
    std::string t;
    for (std::size_t i = from; i < body.size() && body[i] != 0 && t.size() < kWq1MaxText; ++i)
        t += static_cast<char>(body[i]);
    return t;
}

}  // namespace

bool is_WQ1File(kit::ByteSource& source) {
    std::uint8_t head[6];
    // Type 0, a length of at least 2, then the version: six bytes in all.
    if (!source.seek(0) || source.read(head, 6) != 6) return false;
    return word(head) == 0 && word(head + 2) >= 2 && word(head + 4) == kVersion;
}

int ScanWQ1(kit::ByteSource& source, Wq1Sheet& sheet, std::string& message) {
    sheet = Wq1Sheet{};
    message.clear();
    if (!source.seek(0)) {
        message = "*** Error in reading record type.";
        return -1;
    }
    std::uint16_t type = 0;
    std::vector<std::uint8_t> body;
    bool first = true, dimensions = false, ended = false;
    while (record(source, type, body, message, sheet.cut_short)) {
        // Only the first record is checked; later type-0 records fall through as non-cells and are
        // skipped.
        if (first && (type != 0 || body.size() < 2 || word(body.data()) != kVersion)) {
            message = kNotQuattro;
            return -1;
        }
        first = false;
        if (type == 1) {
            ended = true;
            break;
        }
        if (type == 75) {
            message = "This Quattro Pro file is password protected. Unable to process!";
            return -1;
        }
        if (type == 6) {
            if (body.size() < 8) {
                message = "< Error: the dimension record is damaged. >";
                return -1;
            }
            // The record stores the last column and row, so a word of 1 gives 2.
            sheet.columns = word(body.data() + 4) + 1;
            sheet.rows = word(body.data() + 6) + 1;
            if (sheet.columns > kWq1MaxColumns) {
                message = "< The datafile exceeds the program limit of 256 variables/columns. >";
                return -1;
            }
            dimensions = true;
            continue;
        }
        // A column's width: its 16-bit column and 8-bit width.
        if ((type == 8 || type == 10) && body.size() >= 3) {
            // A later width record for the same column replaces an earlier one.
            sheet.widths[word(body.data())] = body[2];
            continue;
        }
        const bool cell = (type >= 12 && type <= 16) || type == 51;
        if (!cell) continue;
        if (body.size() < 5) {
            message = "< Error: a cell record is damaged. >";
            return -1;
        }
        // Column is one byte at offset 1, row a word at offset 3; byte 0 is not read.
        const std::int32_t col = body[1], row = word(body.data() + 3);
        PortCell c;
        if (type == 13 && body.size() >= 7) {
            c.kind = PortCell::Kind::number;
            // Signed: 0xFFFD gives -3.
            c.number = static_cast<std::int16_t>(word(body.data() + 5));
        } else if ((type == 14 || type == 16) && body.size() >= 13) {
            std::uint64_t bits = 0;
            // Builds the double's bits from little-endian bytes, whatever the host's byte order.
            for (int i = 7; i >= 0; --i) bits = bits << 8 | body[5 + static_cast<std::size_t>(i)];
            std::memcpy(&c.number, &bits, 8);
            if (!std::isfinite(c.number)) {
                message = "* Error: formular with non-numeric data detected. At cell (" + std::to_string(row) + "," +
                          std::to_string(col) + ")";
                return -1;
            }
            c.kind = PortCell::Kind::number;
        } else if (type == 15 || type == 51) {
            // A label starts with its alignment character; a formula's
            // string value has none.
            c.kind = PortCell::Kind::text;
            // Offset 6 skips a label's alignment character; a type-51 string has none.
            c.text = label(body, type == 15 ? 6 : 5);
        } else if (type != 12) {
            message = "< Error: a cell record is damaged. >";
            return -1;
        }
        // A cell before the dimension record counts as outside them.
        if (!dimensions || col >= sheet.columns || row >= sheet.rows) {
            message = "< Error: a cell lies outside the spreadsheet's dimensions. >";
            return -1;
        }
        // Recorded so the view prints the cell with "%d" rather than "%f".
        if (type == 13) sheet.integers.insert({row, col});
        sheet.cells[{row, col}] = std::move(c);
    }
    if (!message.empty()) return -1;
    // The end-record, dimension and empty checks are skipped here; cells at (2,1) and (0,2) give 3
    // rows and 3 columns.
    if (!sheet.cut_short.empty() && !first) {
        // The sheet is what the cells before the cut reach.
        sheet.rows = sheet.columns = 0;
        for (const auto& [at, cell] : sheet.cells) {
            sheet.rows = std::max(sheet.rows, at.first + 1);
            sheet.columns = std::max(sheet.columns, at.second + 1);
        }
        return 1;
    }
    // Still first means an empty source or a cut inside the very first record.
    if (first) {
        message = kNotQuattro;
        return -1;
    }
    if (!ended) {
        message = "< Error: the file ends without its end record. >";
        return -1;
    }
    if (!dimensions) {
        message = "< Error: Record type 6 (spreadsheet dimension) is not found. >";
        return -1;
    }
    if (sheet.cells.empty()) {
        message = "< File is empty. No data cell detected. >";
        return -1;
    }
    return 1;
}

}  // namespace zolm::convert
