/*
 * Probes a byte source to decide whether it already holds what a save of a given output kind
 * writes. holds_kind seeks the source to its start and hands it to the probe for that kind. Each
 * probe reads through its own ByteChannel and gives up at the first record or line that does not
 * fit. A failure of the source during the probe turns any yes into no.
 */
#include "flib/casedata/files/file_kind.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/files/savefile_codec.h"
#include "platform/kit/base/intfield.h"
#include "platform/kit/base/trim.h"
#include "platform/units/iostat.h"

namespace zolm::cases {

namespace {

// The longest line a text kind writes.
constexpr std::size_t kLineLimit = 80;

// Also true for an empty view.
bool all_of(std::string_view s, char c) { return s.find_first_not_of(c) == std::string_view::npos; }

// A field of a number written by an F or G descriptor: blank, asterisks
// (a value too wide for it), or a number between blanks.
bool number_field(std::string_view f) {
    const std::size_t at = f.find_first_not_of(' ');
    // A field must be asterisks in every column; asterisks with blanks beside them fall through to
    // the number test, which fails.
    if (at == std::string_view::npos || all_of(f, '*')) return true;
    // G fields in fixed form end in four blanks.
    const std::string text(kit::trim(f));
    char* end = nullptr;
    (void)std::strtod(text.c_str(), &end);
    // The field is a number when strtod takes all of its trimmed text: "   1.500" passes, while "
    // 1.5AB" stops at A and fails.
    return end == text.c_str() + text.size();
}

bool save_file(kit::ByteSource& src) {
    ByteChannel c(src, true);
    std::vector<std::uint8_t> rec;
    std::int32_t w = 0;
    // Only the first record is looked at: it must be whole, exactly 4 bytes long, and hold -1.
    return c.read_record(rec) == units::IOS_OK && !c.cut() && rec.size() == 4 && first_word(rec, w) && w == -1;
}

bool binary_values(kit::ByteSource& src) {
    ByteChannel c(src, true);
    std::vector<std::uint8_t> rec;
    for (;;) {
        const int st = c.read_record(rec);
        // Reaching the end of the records, even with none read, accepts the file.
        if (st == units::IOS_END) return true;
        if (st != units::IOS_OK || c.cut() || rec.empty() || rec.size() % 4 != 0) return false;
    }
}

bool fixed_fields(kit::ByteSource& src, std::size_t width) {
    ByteChannel c(src, false);
    std::string line;
    bool any = false;
    for (;;) {
        const int st = c.read_line(line);
        if (st == units::IOS_END) return any;
        // For a width of 8, a line of 24 columns holds three fields; a line of 25 columns, or one
        // over 80, rejects the file.
        if (st != units::IOS_OK || line.size() > kLineLimit || line.size() % width != 0) return false;
        for (std::size_t at = 0; at < line.size(); at += width)
            if (!number_field(std::string_view(line).substr(at, width))) return false;
        // At least one non-empty line is needed, so a file of empty lines is rejected.
        any = any || !line.empty();
    }
}

bool portable_file(kit::ByteSource& src) {
    ByteChannel c(src, false);
    std::string line;
    if (c.read_line(line) != units::IOS_OK || line.size() > kLineLimit) return false;
    // Short lines are padded with blanks to 80 columns so the fixed fields below can be cut.
    line.resize(kLineLimit, ' ');
    const std::string_view l(line);
    long kind = 0, n = 0, v = 0;
    if (!kit::int_field(l.substr(0, 4), kind) || kind < 1 || kind > 4) return false;
    if (!kit::int_field(l.substr(4, 4), n) || n < 0) return false;
    // Only columns 65 to 80 are checked past the first two fields; the names and label in columns
    // 9 to 64 are not.
    for (std::size_t at = 64; at < kLineLimit; at += 4)
        if (!kit::int_field(l.substr(at, 4), v)) return false;
    return true;
}

}  // namespace

bool holds_kind(kit::ByteSource& src, std::int32_t kind) {
    if (!src.seek(0)) return false;
    const std::int64_t size = src.size();
    // An empty source counts as every kind, unless the size query failed.
    if (size == 0 && !src.failed()) return true;
    bool own = false;
    switch (kind) {
        case 1:
            own = save_file(src);
            break;
        case 2:
            own = binary_values(src);
            break;
        case 3:
            own = fixed_fields(src, 8);
            break;
        case 4:
            own = fixed_fields(src, 16);
            break;
        case 5:
            own = true;
            break;
        case 6:
            own = portable_file(src);
            break;
        default:
            own = false;
            break;
    }
    // A read failure during the probe means the file is not taken as this kind.
    return own && !src.failed();
}

std::string_view kind_words(std::int32_t kind) {
    switch (kind) {
        case 1:
            return "ZOLM FILE";
        case 2:
            return "FILE WRITTEN WITH FORMAT BIN";
        case 3:
            return "FILE WRITTEN WITH FORMAT F";
        case 4:
            return "FILE WRITTEN WITH FORMAT G";
        case 6:
            return "PORT FILE";
        default:
            return "FILE OF THIS KIND";
    }
}

}  // namespace zolm::cases
