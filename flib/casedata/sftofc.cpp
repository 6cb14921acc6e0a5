// SFTOFC: the directory of a save file or portable file.
#include <algorithm>
#include <string>
#include <vector>

#include "flib/casedata/sf_core.h"
#include "flib/casedata/sf_formread.h"
#include "flib/casedata/sf_reader.h"
#include "flib/casedata/sfdir.h"
#include "flib/runtime/blbuf.h"
#include "flib/runtime/flunit.h"
#include "flib/runtime/hooks.h"
#include "flib/runtime/listing.h"
#include "flib/runtime/messages.h"
#include "flib/runtime/numconv.h"
#include "flib/runtime/plinsv.h"
#include "flib/runtime/problm.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

using sf::Found;
using sf::Reader;

// With more format words than this, the data records of a portable file are not counted.
constexpr std::int32_t kMaxCountedFormatWords = 50;

// All 8 characters are kept, trailing blanks included, so the listing columns stay aligned.
std::string_view name_text(const Name8& n) { return std::string_view(n.data(), n.size()); }

// Lists every data set on the input unit, its description and then a count of its data records.
// positions and names are the caller's vectors and end up holding the names of the last data set
// that fit the capacity; largest is the largest such variable count.
class Directory {
public:
    Directory(std::int32_t capacity, std::vector<std::int32_t>& positions, std::vector<Name8>& names)
        : unit_(problm().input_unit),
          binary_(problm().input_kind == 1),
          cap_(capacity),
          r_(unit_, binary_, capacity),
          positions_(positions),
          names_(names) {}
    void run(std::int32_t& largest);

private:
    // A failure in a section: its message and the last first word.
    void failed(std::string_view message) {
        LINUP(0, 3);
        GETSEM(kError, message);
        LINUP(1, 0);
        listing_line(std::string(17, ' ') + "IFLAG = " + fmt_i(iflag_, 8));
    }
    bool record() {
        if (!r_.record()) return false;
        std::int32_t w = 0;
        // A record with no first word fails; otherwise the word is kept for the message and for
        // the checks that follow.
        if (!sf::first_word(sf::sfwork().in, w)) return false;
        iflag_ = w;
        return true;
    }
    bool data_set(Found& f, std::int32_t number, std::int32_t& largest);
    bool table(const Found& f);
    bool count_binary(const Found& f);
    void count_portable(Found& f);
    void closing() {
        LINUP(3, 0);
        listing_line("");
        listing_line(" " + std::string(42, '-'));
        listing_line("");
        run_units().rewind(unit_);
    }

    std::int32_t unit_;
    bool binary_;
    std::int32_t cap_;
    Reader r_;
    std::vector<std::int32_t>& positions_;
    std::vector<Name8>& names_;
    std::int32_t iflag_ = 0;
};

bool Directory::data_set(Found& f, std::int32_t number, std::int32_t& largest) {
    // Reserves room for the block, with the variables listed 5 to a line: nv 12 asks for 2 + 6 = 8
    // lines.
    LINUP(8, (f.nv - 1) / 5 + 6);
    listing_line("");
    listing_line(" DATA SET NUMBER" + fmt_i(number, 4));
    listing_line("");
    listing_line(" CODE. . . IS     " + std::string(name_text(f.code)));
    listing_line(" CONTENT . IS     " + std::string(name_text(f.content)));
    BLMVCH("LABEL . . IS ", 1, 13);
    BLMVST(std::span<const char>(f.label), 1, 18, 40);
    BLRITE(0, 0);
    listing_line("");
    listing_line(" NUMBER OF VARIABLES " + fmt_i(f.nv, 4));
    // The name record is read in both branches because the grouping and additional sections follow
    // it on the file.
    if (f.nv <= cap_) {
        largest = std::max(largest, f.nv);
        if (!r_.name_record(f)) {
            failed("/ SAVE FILE IS PROBABLY INCOMPLETE.//");
            return false;
        }
        positions_ = f.pos;
        names_ = f.names;
        // A label position outside 1 to nv prints as 8 blanks.
        auto label = [&](std::int32_t p) {
            return p >= 1 && p <= f.nv ? std::string(name_text(f.names[static_cast<std::size_t>(p - 1)]))
                                       : std::string(8, ' ');
        };
        if (f.l1 > 0 || f.l2 > 0) {
            LINUP(1, 0);
            if (f.l1 > 0 && f.l2 > 0) {
                listing_line(" CASE LABELING VARIABLES ARE  " + label(f.l1) + " " + label(f.l2));
            } else {
                listing_line(" CASE LABELING VARIABLE IS  " + label(f.l1 > 0 ? f.l1 : f.l2));
            }
        }
        LINUP(1, 0);
        listing_line(" VARIABLES ARE");
        PLINPV(1, 5, 5, 1, 8, positions_, names_, f.nv);
    } else {
        LINUP(0, 2);
        GETSEM(-1, "/ INSUFFICIENT STORAGE TO LIST VARIABLE NAMES.//");
        if (!r_.name_record(f)) {
            failed("/ SAVE FILE IS PROBABLY INCOMPLETE.//");
            return false;
        }
    }
    LINUP(0, 4);
    // check_kind false accepts any grouping kind; a TABL data set reads grouping even when k does
    // not ask for it.
    if ((f.k == 2 || f.k == 4 || sf::content_is(f.content, "TABL")) && !r_.grouping(f, false)) {
        failed("/ END-OF-FILE OR BAD RECORD WHILE READING GROUPING INFO.//");
        return false;
    }
    // With keep false the format block is skipped, not stored.
    if ((f.k == 3 || f.k == 4) && !r_.additional(f, false)) {
        failed("/ END-OF-FILE OR BAD RECORD WHILE READING ADDITIONAL INFORMATION SECTION.//");
        return false;
    }
    return true;
}

bool Directory::table(const Found& f) {
    auto& rec = sf::sfwork().in;
    std::int32_t ncells = 0;
    auto bad = [&] {
        failed("/ END-OF-FILE OR BAD RECORD WHILE READING TABLE.//");
        return false;
    };
    // The first table record starts with a 0 word, then the cell count, and holds at least nv
    // further integers.
    if (!record() || iflag_ != 0) return bad();
    sf::RecordIn a(rec);
    if (!a.skip(4) || !a.get_int(ncells) || ncells < 0 || a.left() < 4 * static_cast<std::size_t>(f.nv)) return bad();
    // The second record, also a 0 record, needs 8 bytes plus 4 per cell: 48 bytes for 10 cells.
    if (!record() || iflag_ != 0 || rec.size() < 8 + 4 * static_cast<std::size_t>(ncells)) return bad();
    LINUP(2, 0);
    listing_line("");
    listing_line(" NUMBER OF CELLS IN THE TABLE IS " + fmt_i(ncells, 10));
    // The closing -1 record is consumed here, so the next header() reads the record after it, a
    // header or the end record.
    if (!record() || iflag_ != -1) return bad();
    return true;
}

bool Directory::count_binary(const Found& f) {
    std::int64_t count = 0;
    // A data record has first word 0 and at least 8 + 4 * nv bytes, 48 for nv 10.
    const std::size_t need = 8 + 4 * static_cast<std::size_t>(f.nv);
    for (;;) {
        if (!record() || (iflag_ == 0 && sf::sfwork().in.size() < need) || (iflag_ != 0 && iflag_ != -1)) {
            failed("/ END-OF-FILE OR BAD RECORD WHILE READING DATA.//");
            return false;
        }
        // The -1 record that ends the data is consumed here, so the next header read starts at the
        // record after it.
        if (iflag_ == -1) break;
        ++count;
    }
    LINUP(2, 0);
    listing_line("");
    listing_line(" NUMBER OF DATA RECORDS IS " + fmt_i(count, 10));
    return true;
}

void Directory::count_portable(Found& f) {
    if (f.fwords > kMaxCountedFormatWords) {
        LINUP(0, 2);
        GETSEM(-1, "/ FORMAT ON PORT FILE EXCEEDS 200 CHARACTERS.  DATA RECORDS ARE NOT COUNTED.//");
        return closing();
    }
    if (!r_.format_text(f)) return failed("/ END-OF-FILE OR BAD RECORD WHILE READING FORMAT OF PORT FILE.//");
    std::vector<std::int32_t> words;
    // A format that fails to compile leaves st at IOS_FORMAT, so no record is read and the count
    // is reported as at least 0.
    const bool usable = sf::compile_data_format(f.form, words);
    sf::FormatReader fr(words, unit_);
    std::vector<float> values;
    std::int64_t count = 0;
    int st = usable ? units::IOS_OK : units::IOS_FORMAT;
    while (st == units::IOS_OK && (st = fr.read(f.nv, values)) == units::IOS_OK) ++count;
    // Only reaching the end of the file makes the count exact.
    if (st == units::IOS_END) {
        LINUP(2, 0);
        listing_line("");
        listing_line(" NUMBER OF DATA RECORDS IS " + fmt_i(count, 10));
    } else {
        LINUP(3, 0);
        listing_line("");
        listing_line(" NUMBER OF DATA RECORDS IS AT LEAST" + fmt_i(count, 8));
        listing_line(" INPUT ERROR OCCURRED ON NEXT RECORD.");
    }
    // Closing also rewinds the unit.
    closing();
}

void Directory::run(std::int32_t& largest) {
    largest = 0;
    LINUP(4, 10);
    listing_line("");
    listing_line("");
    listing_line(" --------- ZOLM FILE DIRECTORY -----------");
    listing_line("");
    FLTPRT(4);
    run_units().rewind(unit_);
    // A binary save file must begin with a -1 record; an empty file, an unreadable first record or
    // any other first word stops the directory with a message.
    if (binary_) {
        const int st = run_units().read_record(unit_, sf::sfwork().in);
        std::int32_t w = 0;
        const bool got = st == units::IOS_OK && sf::first_word(sf::sfwork().in, w);
        const char* message = st == units::IOS_END ? "/ SAVE FILE IS EMPTY.//"
                              : !got               ? "/ SAVE FILE IS PROBABLY INCOMPLETE.//"
                              : w != -1            ? "/ FILE IS NOT A ZOLM FILE.//"
                                                   : nullptr;
        if (message) {
            LINUP(0, 3);
            GETSEM(kError, message);
            return;
        }
    }
    for (std::int32_t number = 1;; ++number) {
        LINUP(0, 3);
        Found f;
        bool end = false;
        const bool read = r_.header(f, end);
        // The end record closes the listing normally.
        if (end) return closing();
        // header() accepts kind 5, but the directory lists only kinds 1 to 4.
        if (!read || f.kind < 1 || f.kind > 4) {
            iflag_ = f.kind;
            return failed("/ SAVE FILE IS PROBABLY INCOMPLETE.//");
        }
        iflag_ = f.kind;
        if (!data_set(f, number, largest)) return;
        // A portable file holds one data set, so its records are counted through the format and
        // the listing ends.
        if (!binary_) return count_portable(f);
        // A TABL data set is followed by its table records, and any other by data records up to
        // the next -1 record.
        if (sf::content_is(f.content, "TABL") ? !table(f) : !count_binary(f)) return;
    }
}

}  // namespace

// capacity bounds whose variable names are listed; positions and names return those of the last
// data set listed in full.
void SFTOFC(std::int32_t capacity, std::vector<std::int32_t>& positions, std::vector<Name8>& names,
            std::int32_t& largest) {
    Directory(capacity, positions, names).run(largest);
}

}  // namespace zolm
