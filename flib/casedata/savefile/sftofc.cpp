// SFTOFC: the directory of a save file or portable file.
#include <algorithm>
#include <string>
#include <vector>

#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "flib/casedata/savefile/sfdir.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

using cases::DataSet;

// A portable file whose format takes more than this many words is listed without a count of its
// data records.
constexpr std::int32_t kMaxCountedFormatWords = 50;

std::string_view name_text(const Name8& n) { return std::string_view(n.data(), n.size()); }

// Lists each data set of the input file in turn: its code, content, label, variable names and
// record count. `positions` and `names` receive the numbers and names of the last data set whose
// names were listed.
class Directory {
public:
    // Members are built in declaration order, so `channel_` exists before `r_` is built on it.
    Directory(std::int32_t capacity, std::vector<std::int32_t>& positions, std::vector<Name8>& names)
        : unit_(problm().input_unit),
          binary_(problm().input_kind == 1),
          cap_(capacity),
          channel_(unit_),
          r_(channel_, binary_, capacity, kWorkspaceWords),
          positions_(positions),
          names_(names) {}
    void run(std::int32_t& largest);

private:
    // A failure in a section: its message and the last first word.
    void failed(std::string_view message) {
        // `IFLAG` shows the first word of the last record read, or the kind of a bad header.
        LINUP(0, 3);
        GETSEM(kError, message);
        LINUP(1, 0);
        listing_line(std::string(17, ' ') + "IFLAG = " + fmt_i(iflag_, 8));
    }
    bool record() {
        // This reads the next record and keeps its first word in `iflag_`. On a failed read, or a
        // record too short for a word, `iflag_` keeps its old value.
        if (!r_.record()) return false;
        std::int32_t w = 0;
        if (!sf::first_word(r_.last(), w)) return false;
        iflag_ = w;
        return true;
    }
    bool data_set(DataSet& f, std::int32_t number, std::int32_t& largest);
    bool table(const DataSet& f);
    bool count_binary(const DataSet& f);
    void count_portable(DataSet& f);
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
    sf::UnitChannel channel_;
    cases::DataSetReader r_;
    std::vector<std::int32_t>& positions_;
    std::vector<Name8>& names_;
    std::int32_t iflag_ = 0;
};

bool Directory::data_set(DataSet& f, std::int32_t number, std::int32_t& largest) {
    // Five names go on each line, so the lines reserved are (values-1)/5 + 6. For example, 12
    // variables reserve 8 lines.
    LINUP(8, (f.values - 1) / 5 + 6);
    listing_line("");
    listing_line(" DATA SET NUMBER" + fmt_i(number, 4));
    listing_line("");
    listing_line(" CODE. . . IS     " + std::string(name_text(sf::listed(f.code))));
    listing_line(" CONTENT . IS     " + std::string(name_text(sf::listed(f.content))));
    BLMVCH("LABEL . . IS ", 1, 13);
    const auto label = sf::listed(f.label);
    BLMVST(std::span<const char>(label), 1, 18, 40);
    BLRITE(0, 0);
    listing_line("");
    listing_line(" NUMBER OF VARIABLES " + fmt_i(f.values, 4));
    // Names are listed only when the data set fits the capacity. Otherwise the name record is
    // still read so that the following sections are reached.
    if (f.values <= cap_) {
        largest = std::max(largest, f.values);
        if (!r_.name_record(f)) {
            failed("/ SAVE FILE IS PROBABLY INCOMPLETE.//");
            return false;
        }
        // These are overwritten for each listed data set, so after `run` they hold the last one.
        positions_ = f.numbers;
        names_ = f.names;
        // Label positions outside 1..values print as eight blanks.
        auto label = [&](std::int32_t p) {
            return p >= 1 && p <= f.values
                       ? std::string(name_text(sf::listed(f.names[static_cast<std::size_t>(p - 1)])))
                       : std::string(8, ' ');
        };
        if (f.label1 > 0 || f.label2 > 0) {
            LINUP(1, 0);
            if (f.label1 > 0 && f.label2 > 0) {
                listing_line(" CASE LABELING VARIABLES ARE  " + label(f.label1) + " " + label(f.label2));
            } else {
                listing_line(" CASE LABELING VARIABLE IS  " + label(f.label1 > 0 ? f.label1 : f.label2));
            }
        }
        LINUP(1, 0);
        listing_line(" VARIABLES ARE");
        std::vector<Name8> shown = names_;
        for (Name8& name : shown) name = sf::listed(name);
        PLINPV(1, 5, 5, 1, 8, positions_, shown, f.values);
    } else {
        LINUP(0, 2);
        GETSEM(-1, "/ INSUFFICIENT STORAGE TO LIST VARIABLE NAMES.//");
        if (!r_.name_record(f)) {
            failed("/ SAVE FILE IS PROBABLY INCOMPLETE.//");
            return false;
        }
    }
    LINUP(0, 4);
    // Grouping is read for description kinds 2 and 4 and for content TABL; the additional section
    // is read for kinds 3 and 4.
    if ((f.described == 2 || f.described == 4 || sf::content_is(f.content, "TABL")) && !r_.grouping(f, false)) {
        failed("/ END-OF-FILE OR BAD RECORD WHILE READING GROUPING INFO.//");
        return false;
    }
    if ((f.described == 3 || f.described == 4) && !r_.additional(f, false)) {
        failed("/ END-OF-FILE OR BAD RECORD WHILE READING ADDITIONAL INFORMATION SECTION.//");
        return false;
    }
    return true;
}

bool Directory::table(const DataSet& f) {
    const auto& rec = r_.last();
    std::int32_t ncells = 0;
    auto bad = [&] {
        failed("/ END-OF-FILE OR BAD RECORD WHILE READING TABLE.//");
        return false;
    };
    // A table has three records: a header whose count of cells follows its first 4 bytes, with at
    // least 4 bytes per variable after it; a cell record of at least 8 + 4*ncells bytes; and an
    // end record whose first word is -1.
    if (!record() || iflag_ != 0) return bad();
    sf::RecordIn a(rec);
    if (!a.skip(4) || !a.get_int(ncells) || ncells < 0 || a.left() < 4 * static_cast<std::size_t>(f.values))
        return bad();
    // For example, 10 cells need a cell record of at least 48 bytes.
    if (!record() || iflag_ != 0 || r_.last().size() < 8 + 4 * static_cast<std::size_t>(ncells)) return bad();
    LINUP(2, 0);
    listing_line("");
    listing_line(" NUMBER OF CELLS IN THE TABLE IS " + fmt_i(ncells, 10));
    if (!record() || iflag_ != -1) return bad();
    return true;
}

bool Directory::count_binary(const DataSet& f) {
    std::int64_t count = 0;
    // A data record has first word 0 and at least 8 + 4*values bytes, so 5 variables need 28.
    // First word -1 ends the data set, and any other first word fails.
    const std::size_t need = 8 + 4 * static_cast<std::size_t>(f.values);
    for (;;) {
        if (!record() || (iflag_ == 0 && r_.last().size() < need) || (iflag_ != 0 && iflag_ != -1)) {
            failed("/ END-OF-FILE OR BAD RECORD WHILE READING DATA.//");
            return false;
        }
        if (iflag_ == -1) break;
        ++count;
    }
    LINUP(2, 0);
    listing_line("");
    listing_line(" NUMBER OF DATA RECORDS IS " + fmt_i(count, 10));
    return true;
}

void Directory::count_portable(DataSet& f) {
    if (f.format_words > kMaxCountedFormatWords) {
        LINUP(0, 2);
        GETSEM(-1, "/ FORMAT ON PORT FILE EXCEEDS 200 CHARACTERS.  DATA RECORDS ARE NOT COUNTED.//");
        return closing();
    }
    if (!r_.format_text(f)) return failed("/ END-OF-FILE OR BAD RECORD WHILE READING FORMAT OF PORT FILE.//");
    std::vector<std::int32_t> words;
    // An unusable format reads nothing and is listed as "AT LEAST 0" records.
    const bool usable = sf::compile_data_format(f.format, words);
    cases::FormatReader fr(words, channel_, sf::missing_code());
    std::vector<float> values;
    std::int64_t count = 0;
    int st = usable ? units::IOS_OK : units::IOS_FORMAT;
    while (st == units::IOS_OK && (st = fr.read(f.values, values)) == units::IOS_OK) ++count;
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
    // A binary file's first record must have first word -1. An empty, unreadable or different
    // first record stops the listing without the closing lines.
    if (binary_) {
        std::vector<std::uint8_t>& first = sf::sfwork().in;
        const int st = channel_.read_record(first);
        std::int32_t w = 0;
        const bool got = st == units::IOS_OK && sf::first_word(first, w);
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
        DataSet f;
        bool end = false;
        const bool read = r_.header(f, end);
        // The labelling numbers are copied whenever a header was seen, even when it fails the
        // checks below.
        if (r_.header_seen()) {
            problm().label[0] = f.label1;
            problm().label[1] = f.label2;
        }
        if (end) return closing();
        // A header that cannot be read, or whose kind is outside 1..4, ends the listing; its kind
        // is shown as `IFLAG`.
        if (!read || f.kind < 1 || f.kind > 4) {
            iflag_ = f.kind;
            return failed("/ SAVE FILE IS PROBABLY INCOMPLETE.//");
        }
        iflag_ = f.kind;
        if (!data_set(f, number, largest)) return;
        // A portable file lists only its first data set, then counts its records and closes.
        if (!binary_) return count_portable(f);
        // TABL content is checked as a table; any other content has its data records counted.
        // Either failure ends the listing, as its message was already written.
        if (sf::content_is(f.content, "TABL") ? !table(f) : !count_binary(f)) return;
    }
}

}  // namespace

void SFTOFC(std::int32_t capacity, std::vector<std::int32_t>& positions, std::vector<Name8>& names,
            std::int32_t& largest) {
    Directory(capacity, positions, names).run(largest);
}

}  // namespace zolm
