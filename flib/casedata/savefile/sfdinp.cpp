// SFDINP: one data record of the data set found on a save file.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/casedata/files/savefile_codec.h"
#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/stopit.h"
#include "platform/kit/files/bytesource.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

[[noreturn]] void bad_record(std::int32_t unit, std::int32_t kind) {
    LINUP(2, 0);
    listing_line("");
    listing_line(" BAD RECORD ON INPUT ZOLM FILE, UNIT NUMBER= " + fmt_i(unit, 5));
    // A damaged record never ends the run as an orderly end.
    STOPIT("SFDINP", kind != 0 ? kind : 1);
}

void end_of_file_box() {
    LINUP(7, 0);
    listing_line("");
    listing_line("");
    listing_line(" " + std::string(20, 'E'));
    listing_line(" E");
    listing_line(" E     UNEXPECTED END OF FILE WAS ENCOUNTERED. ");
    listing_line(" E");
    listing_line(" " + std::string(20, 'E'));
}

// Whether a whole record after a data set is one that may stand there: the
// end-of-file record (72 bytes, its four -2 markers in place; the filler
// between them is not looked at) or the header of a further data set.
bool fits_after_data_set(std::span<const std::uint8_t> rec) {
    std::int32_t first = 0;
    if (!cases::first_word(rec, first)) return false;
    if (first != -2) return rec.size() == cases::kHeaderBytes && first >= 1 && first <= 5;
    if (rec.size() != 72) return false;
    const auto word = [rec](std::size_t i) {
        return std::string_view(reinterpret_cast<const char*>(rec.data()) + 4 * i, 4);
    };
    for (const std::size_t i : {0u, 1u, 16u, 17u})
        if (word(i) != std::string_view("\xfe\xff\xff\xff", 4)) return false;
    return true;
}

// The data set ended whole, but the file after its end record does not: it
// ends there without its end-of-file record, or inside the record that
// follows, or that record is damaged. The cases are used; the listing says
// that the file is incomplete, as the writer does when it refuses to add to
// such a file. Only a regular file is looked at again, by a reader of its
// own, so the unit keeps its place.
void note_damage_after_end(std::int32_t unit) {
    std::int64_t after = -1;
    if (run_units().position(unit, after) != units::IOS_OK || after < 0) return;
    const std::string name = run_units().file_name(unit);
    const auto src = kit::open_read_source(name);
    if (!src || !src->seek(after)) return;
    cases::ByteChannel next(*src, true);
    std::vector<std::uint8_t> record;
    const int st = next.read_record(record);
    std::string what;
    if (st == units::IOS_END) {
        what = " ENDS WITHOUT ITS END-OF-FILE RECORD.";
    } else if (st == units::IOS_DAMAGED && next.cut()) {
        what = " ENDS INSIDE THE RECORD AFTER THIS DATA SET.";
    } else if (st != units::IOS_OK || !fits_after_data_set(record)) {
        // A record whose frame is whole but that is neither the
        // end-of-file record nor a header (a -2 marker changed) is
        // damaged too.
        what = " HAS A DAMAGED RECORD AFTER THIS DATA SET.";
    } else {
        return;
    }
    LINUP(3, 0);
    listing_line("");
    listing_line(" *** WARNING *** THE ZOLM FILE " + shown_name(name) + what);
    listing_line(" THE FILE IS INCOMPLETE; THE CASES OF THIS DATA SET ARE WHOLE AND ARE USED.");
}

}  // namespace

void input_cut_short(std::int32_t unit, bool inside, std::int64_t after) {
    std::string name;
    FLGNAM(unit, name);
    if (name.empty()) FLTNAM(4, name);  // the unit closed at the end of the file
    const std::string file = (sfstat().input_kind == 2 ? " THE PORT FILE " : " THE ZOLM FILE ") + shown_name(name);
    LINUP(3, 0);
    listing_line("");
    // The package's error form, which whoever reads the listing for its
    // errors (the menu after a run, the converter) takes as one.
    listing_line(" ***  ERROR  ***" +
                 (inside ? file + " ENDS INSIDE CASE " + std::to_string(after + 1) + "."
                         : file + " ENDS AFTER CASE " + std::to_string(after) + ", BEFORE THE END OF ITS DATA SET."));
    FLPRNT(name);
    listing_line(" THE FILE IS INCOMPLETE, AND NONE OF ITS CASES ARE USED.");
    STOPIT("SFDINP", 4);
}

void input_line_cut(std::int32_t unit, std::int64_t caseno) {
    std::string name;
    FLGNAM(unit, name);
    if (name.empty()) FLTNAM(4, name);
    LINUP(3, 0);
    listing_line("");
    listing_line(" ***  ERROR  *** THE PORT FILE " + shown_name(name) + ": A LINE OF CASE " + std::to_string(caseno) +
                 " IS CUT SHORT.");
    FLPRNT(name);
    listing_line(" THE FILE IS DAMAGED, AND NONE OF ITS CASES ARE USED.");
    STOPIT("SFDINP", 4);
}

void input_case_overrun(std::int32_t unit, std::int64_t caseno, const cases::LineOverrun& line) {
    std::string name;
    FLGNAM(unit, name);
    if (name.empty()) FLTNAM(4, name);
    LINUP(3, 0);
    listing_line("");
    listing_line(" ***  ERROR  *** INPUT FILE " + shown_name(name) + ": CASE " + std::to_string(caseno) +
                 " CANNOT BE READ BY THE FILE'S DATA FORMAT.");
    listing_line(" " + cases::overrun_text(line));
    STOPIT("SFDINP", 4);
}

void SFDINP(float& w, std::span<float> x, std::span<float> buffer, std::span<const std::int32_t> positions,
            std::int32_t& kind, std::int32_t nv) {
    kind = -3;
    const auto& sf = sfstat();
    const std::int32_t unit = sf.read_unit;
    if (unit <= 0 || sf.read_nvars <= 0) return;
    auto& rec = sf::sfwork().in;
    sf::UnitChannel channel(unit);
    std::int32_t k = -3;
    const int st = cases::read_case_record(channel, rec, nv, k, w);
    if (st == units::IOS_NOT_OPEN) {
        kind = -1;
        return;
    }
    // The end of the file where a record starts, or inside one: the data
    // set's end record never came.
    if (st == units::IOS_END || (st == units::IOS_DAMAGED && channel.cut())) {
        end_of_file_box();
        input_cut_short(unit, false, sf::sfwork().cases_in);
    }
    if (st != units::IOS_OK && k != 0) bad_record(unit, k);
    kind = k;
    if (k == -1) {
        std::string name;
        FLGNAM(unit, name);
        std::int32_t status = -1, other = -1;
        FLQISO(name, 1, 4, status, other);
        // A file open on another unit too may be being written to.
        if (status < 2) note_damage_after_end(unit);
        run_units().backspace(unit);
        if (status < 2) {
            std::int32_t u = unit;
            FLCLOS(u);
        }
        return;
    }
    if (k != 0 || st != units::IOS_OK) bad_record(unit, k);
    ++sf::sfwork().cases_in;
    const bool raw = probop().raw_data;
    const std::span<float> first = raw ? x : buffer;
    // The values go to the buffer first and then to their positions, read
    // from the record each time, so x and buffer may be one vector.
    for (std::int32_t i = 0; i < nv; ++i) {
        if (static_cast<std::size_t>(i) < first.size())
            first[static_cast<std::size_t>(i)] = cases::case_value(rec, static_cast<std::size_t>(i));
    }
    if (raw) return;
    for (std::int32_t i = 0; i < nv; ++i) {
        const float v = cases::case_value(rec, static_cast<std::size_t>(i));
        const std::int32_t p =
            static_cast<std::size_t>(i) < positions.size() ? positions[static_cast<std::size_t>(i)] : 0;
        if (p >= 1 && static_cast<std::size_t>(p) <= x.size()) x[static_cast<std::size_t>(p - 1)] = v;
    }
}

}  // namespace zolm
