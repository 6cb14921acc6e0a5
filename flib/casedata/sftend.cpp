// SFTEND: positioning an existing save file behind its last data set;
// SFREPO: closing a data set.
#include <string>

#include "flib/casedata/sf_core.h"
#include "flib/casedata/sf_output.h"
#include "flib/casedata/sfwrite.h"
#include "flib/instructions/probch.h"
#include "flib/instructions/records.h"
#include "flib/instructions/sfstat.h"
#include "flib/runtime/blbuf.h"
#include "flib/runtime/flunit.h"
#include "flib/runtime/hooks.h"
#include "flib/runtime/listing.h"
#include "flib/runtime/messages.h"
#include "flib/runtime/numconv.h"
#include "flib/runtime/problm.h"
#include "flib/runtime/trace.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

using sf::sfwork;

// A full header record is 72 bytes: kind and count as 4-byte ints, CODE and CONTENT of 8 bytes,
// the 40-byte LABEL and two more ints; a shorter record is not taken as a header.
constexpr std::size_t kHeaderBytes = 72;

// Whether the header record repeats the output CODE and CONTENT (-1) and
// also the LABEL (1).
std::int32_t compare_header(std::span<const std::uint8_t> rec) {
    sf::RecordIn r(rec);
    std::int32_t kind = 0, n = 0;
    Name8 code{}, content{};
    std::array<char, 40> label{};
    if (!r.get_int(kind) || !r.get_int(n) || !r.get_name(code) || !r.get_name(content) ||
        !r.get_text(label.data(), label.size())) {
        // A record too short for any of these fields counts as no match.
        return 0;
    }
    const auto& ch = probch();
    // Compared with the CODE, CONTENT and LABEL given for the output.
    if (!sf::same_text(code, ch.save_code, 8) || !sf::same_text(content, ch.save_content, 8)) return 0;
    return sf::same_text(label, ch.save_label, 40) ? 1 : -1;
}

void not_a_save_file(std::int32_t& unit) {
    auto& u = run_units();
    // given keeps the unit number because unit itself may be cleared to 0 below.
    const std::int32_t given = unit;
    u.rewind(given);
    // Only an empty file is written from its start: any file that holds
    // something, even a record that cannot be read, is left alone.
    if (u.read_record(given, sfwork().in) != units::IOS_END) unit = 0;
    // The file is rewound before and after the probe, so it is left at its start either way.
    u.rewind(given);
    LINUP(0, 8);
    GETSEM(kError,
           "/ THE FILE ON WHICH YOU WANT TO WRITE ZOLM INFORMATION IS NOT A ZOLM FILE.  ONE OF THE "
           "FOLLOWING OCCURRED:/ - YOU DID NOT INITIALIZE THE FILE BY STATING \"NEW\" IN THE/   SAVE "
           "PARAGRAPH./ - THE FILE IS INCOMPLETE.//");
    GETSEM(0, "/ - YOU HAVE SPECIFIED AN INCORRECT FILE NAME.//");
}

void end_found(std::int32_t unit, std::int32_t match) {
    // A match of 1 warns that the new data set cannot be told apart from an earlier one; -1 only
    // asks for the right LABEL when reading.
    if (match != 0) LINUP(0, 5);
    if (match == 1) {
        GETSEM(kWarning,
               "/ THE ZOLM FILE BEING WRITTEN HAS THE SAME CODE, CONTENT AND LABEL AS A FILE WRITTEN "
               "PREVIOUSLY ON THE SAME SYSTEM FILE, SO IT CANNOT BE READ BY A ZOLM PROGRAM.  IF YOU SAVE "
               "IT AGAIN, AND SPECIFY A UNIQUE CODE OR LABEL, YOU CAN READ THAT FILE.//");
    } else if (match == -1) {
        GETSEM(-1,
               "/ THE ZOLM FILE BEING WRITTEN HAS THE SAME CODE AND CONTENT AS A FILE WRITTEN PREVIOUSLY ON "
               "THE SAME SYSTEM FILE.  IN ORDER TO READ THIS FILE, YOU MUST SPECIFY THE CORRECT LABEL IN THE "
               "INPUT PARAGRAPH.//");
    }
    // Backspacing over the -2 record just read leaves the unit so that the next record written
    // replaces the end record.
    run_units().backspace(unit);
}

// The 8-character names of the output kinds in the completion line.
std::string_view kind_name(std::int32_t kind) {
    static constexpr std::string_view names[] = {"ZOLM    ", "BINARY  ", "10F8.3  ", "5G16.6  ",
                                                 "USER    ", "        ", "SAS PORT", "SPSSPORT"};
    // Kinds outside 1 to 8 get the blank name at index 5.
    return kind >= 1 && kind <= 8 ? names[kind - 1] : names[5];
}

void eof_words(sf::RecordOut& r, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) r.put_text("EOF ", 4);
}

}  // namespace

// Walks the save file record by record. A first word of -1 opens a data set and -2 is the end
// record; other words from -5 to 5 are skipped as data. Anything else, a read failure or a record
// with no first word ends in not_a_save_file.
void SFTEND(std::int32_t& unit) {
    auto& u = run_units();
    auto& buf = sfwork().in;
    bool first = true;
    std::int32_t match = 0;
    for (;;) {
        std::int32_t w = 0;
        if (u.read_record(unit, buf) != units::IOS_OK || !sf::first_word(buf, w)) break;
        if (w == -2) return end_found(unit, match);
        if (w > 5 || w < -5) break;
        if (w != -1) continue;
        // For the first -1 record only, the next record is read to see whether the file ends
        // there; if it does not, the unit steps back over both records so the -1 is read again and
        // its header goes through the comparison below.
        if (first) {
            if (u.read_record(unit, buf) != units::IOS_OK || !sf::first_word(buf, w)) break;
            if (w == -2) return end_found(unit, match);
            first = false;
            if (u.backspace(unit) != units::IOS_OK || u.backspace(unit) != units::IOS_OK) break;
            continue;
        }
        if (u.read_record(unit, buf) != units::IOS_OK || !sf::first_word(buf, w)) break;
        if (w == -2) return end_found(unit, match);
        // A header shorter than 72 bytes means the file is incomplete.
        if (buf.size() < kHeaderBytes) break;
        // A full match of 1 is kept once found; a CODE and CONTENT match of -1 can still rise to
        // 1, and no later header lowers either to 0.
        if (match != 1) {
            const std::int32_t m = compare_header(buf);
            if (m != 0) match = m;
        }
    }
    not_a_save_file(unit);
}

void SFREPO() {
    STRACE("SFREPO", 0);
    auto& sf = sfstat();
    auto& pr = problm();
    // No save file is being written, so there is nothing to close.
    if (sf.write_unit <= 0) {
        STRACE("SFREPO", 1);
        return;
    }
    const std::int32_t unit = sf.write_unit;
    // Only a binary save file (form 1) gets the closing records.
    if (sf.save_form == 1) {
        sf::RecordOut& r = sfwork().out;
        r.clear();
        r.put_int(-1);
        // The -1 record carries one EOF word per value of a record, one more when append_len is
        // positive, and one more again: per_record 3 with append_len 0 gives 4 words.
        eof_words(r, sf.per_record + (pr.append_len > 0 ? 1 : 0) + 1);
        sf::put_record(unit, true);
        r.clear();
        // The end record is two -2 words, 14 EOF words and two -2 words: 8 + 56 + 8 = 72 bytes,
        // the size of a header.
        r.put_int(-2);
        r.put_int(-2);
        eof_words(r, 14);
        r.put_int(-2);
        r.put_int(-2);
        sf::put_record(unit, true);
        // Stepping back over the end record leaves the unit before it, as end_found does.
        sf::note_status(run_units().backspace(unit));
    }
    std::string name;
    FLGNAM(unit, name);
    const std::string failure = sf::finish_output(unit);
    // An empty failure text means finish_output succeeded.
    if (failure.empty()) {
        LINUP(6, 0);
        listing_line("");
        listing_line("");
        listing_line(" " + std::string(kind_name(sf.save_form)) + "FILE HAS BEEN COMPLETED.");
        FLPRNT(name);
        listing_line(" " + std::string(42, '-'));
        if (sf::content_is(probch().save_content, "DATA")) {
            LINUP(1, 0);
            listing_line(" NUMBER OF CASES WRITTEN TO FILE " + fmt_i(tranbk().saved, 8));
        }
    } else {
        sf::report_unwritten(name, failure);
    }
    // Clearing write_unit makes a second call return at the check above.
    sf.write_unit = 0;
    sf.per_record = 0;
    STRACE("SFREPO", 1);
}

}  // namespace zolm
