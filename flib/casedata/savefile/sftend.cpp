// SFTEND: positioning an existing save file behind its last data set;
// SFREPO: closing a data set.
#include <string>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sf_output.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/trace.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/trim.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

using sf::sfwork;

}  // namespace

void report_not_a_save_file() {
    LINUP(0, 8);
    GETSEM(kError,
           "/ THE FILE ON WHICH YOU WANT TO WRITE ZOLM INFORMATION IS NOT A ZOLM FILE.  ONE OF THE "
           "FOLLOWING OCCURRED:/ - YOU DID NOT INITIALIZE THE FILE BY STATING \"NEW\" IN THE/   SAVE "
           "PARAGRAPH./ - THE FILE IS INCOMPLETE.//");
    GETSEM(0, "/ - YOU HAVE SPECIFIED AN INCORRECT FILE NAME.//");
}

namespace {

void end_found(std::int32_t match) {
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
}

// The 8-character names of the output kinds in the completion line.
std::string_view kind_name(std::int32_t kind) {
    static constexpr std::string_view names[] = {"ZOLM    ", "BINARY  ", "10F8.3  ", "5G16.6  ",
                                                 "USER    ", "        ", "SAS PORT", "SPSSPORT"};
    return kind >= 1 && kind <= 8 ? names[kind - 1] : names[5];
}

}  // namespace

void SFTEND(std::int32_t& unit) {
    const auto& ch = probch();
    sf::UnitChannel channel(unit);
    const cases::AppendPoint at =
        cases::find_append_point(channel, sfwork().in, ch.save_code, ch.save_content, ch.save_label);
    if (at.found) {
        // The data set is added from here, over the end record: an addition
        // that fails is taken back (finish_output), and the file keeps what
        // it held.
        sf::mark_addition(unit);
        return end_found(at.match);
    }
    // Only an empty file is written from its start: any file that holds
    // something, even a record that cannot be read, is left alone.
    if (!at.empty) unit = 0;
    report_not_a_save_file();
}

void SFREPO() {
    STRACE("SFREPO", 0);
    auto& sf = sfstat();
    auto& pr = problm();
    if (sf.write_unit <= 0) {
        // Given up before a data set was begun: the listing said why.
        sf.pending = false;
        STRACE("SFREPO", 1);
        return;
    }
    // The problem was ended before the data set was finished (the person
    // quit it, or the error decision skipped it): it is not saved.
    if (sf::problem_skipped()) {
        sf::give_up_save(true);
        STRACE("SFREPO", 1);
        return;
    }
    const std::int32_t unit = sf.write_unit;
    // The data set's end, the file put in place and the lines that say how
    // it went are one step: a run told to end meanwhile stops after them,
    // so that its listing says whether the file was written.
    kit::OrderlyEndHeld whole;
    if (sf.save_form == 1) {
        sf::UnitChannel channel(unit);
        sf::note_status(sfwork().writer.end(channel, sf.per_record + (pr.append_len > 0 ? 1 : 0) + 1));
    }
    std::string name;
    FLGNAM(unit, name);
    const kit::Status finished = sf::finish_output(unit);
    if (finished) {
        const std::string completed = " " + std::string(kind_name(sf.save_form)) + "FILE HAS BEEN COMPLETED.";
        const bool data = sf::content_is(probch().save_content, "DATA");
        const std::string cases = " NUMBER OF CASES WRITTEN TO FILE " + fmt_i(tranbk().saved, 8);
        if (sfwork().completion_held) {
            sfwork().completion = {"", "", completed,
                                   " FILE NAME IS     " + std::string(kit::trim_right(shown_name(name))),
                                   " " + std::string(42, '-')};
            if (data) sfwork().completion.push_back(cases);
        } else {
            LINUP(6, 0);
            listing_line("");
            listing_line("");
            listing_line(completed);
            FLPRNT(name);
            listing_line(" " + std::string(42, '-'));
            if (data) {
                LINUP(1, 0);
                listing_line(cases);
            }
        }
        // Values their fields could not hold are missing in the file: the
        // run says so and does not end as a success.
        if (const std::int64_t unfit = sfwork().text.unfit(); unfit > 0) {
            const bool one = unfit == 1;
            LINUP(0, 4);
            GETSEM(kError, "/ " + std::to_string(unfit) + (one ? " VALUE DID" : " VALUES DID") +
                               " NOT FIT THE FIELDS OF THE OUTPUT FORMAT.  " + (one ? "IT IS" : "THEY ARE") +
                               " WRITTEN AS ASTERISKS, WHICH READ BACK AS MISSING.  A FORMAT WITH WIDER FIELDS KEEPS " +
                               (one ? "IT" : "THEM") + ".//");
            sfwork().text.clear_unfit();
        }
    } else {
        sf::report_unwritten(name, finished.message);
    }
    sf.write_unit = 0;
    sf.per_record = 0;
    sf.pending = false;
    STRACE("SFREPO", 1);
}

}  // namespace zolm
