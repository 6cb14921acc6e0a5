/*
 * Lists the data errors of a formatted record. bad_field writes one row per bad field and marks
 * the bad character's column in the mark copy. Before that row it writes the heading through head
 * when this record has none yet or the page is full. record_done, called once the record is
 * finished, sets the case's status and lists the record above its marks. The two flags tie the
 * calls together, so record_done must follow a record's last bad_field.
 */
#include "flib/casedata/records/formrc_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "flib/casedata/records/formrc.h"
#include "flib/casedata/records/formrc_common.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/run/listing.h"

namespace zolm::readers {

namespace {

// Control characters are shown as blanks; the row gives their code.
char shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Codes below 0x20 and 0x7F become blanks; the HEX column still gives the true byte.
    return u < 0x20 || u == 0x7F ? ' ' : c;
}

}  // namespace

void Table::head(std::int32_t i) {
    // The case label: the label variables already read for this case.
    std::string label(12, ' ');
    if (a_.timing != 2) {
        auto put = [&](std::int32_t var, std::size_t at) {
            // Only label variables before i are already read: with i = 3 and label1 = 5, the first
            // four places stay blank.
            if (var < 1 || var >= i || var > static_cast<std::int32_t>(a_.x.size())) return;
            char text[4];
            // A text value is its four characters held in the bytes of the float.
            std::memcpy(text, &a_.x[static_cast<std::size_t>(var - 1)], 4);
            for (std::size_t k = 0; k < 4; ++k) label[at + k] = shown(text[k]);
        };
        put(a_.label1, 0);
        // Adjacent labels run on as one eight-character label (label1 = 2, label2 = 3 fill places
        // 0 to 7); otherwise label2 starts at place 8.
        put(a_.label2, a_.label2 == a_.label1 + 1 ? 4 : 8);
    }
    const std::int32_t lu = a_.listing_unit;
    LINUP(5, 10);
    listing(lu, "");
    listing(lu, " ++ D A T A   E R R O R(S)  IN CASE NO." + int_w(a_.caseno, 6) + "  " + label);
    listing(lu, " ++    VARIABLE     RECORD   COLUMNS      CONTENTS OF FIELD    ILLEGAL ");
    listing(lu, " ++  INDEX   NAME     NO.  BEGIN  END           IN ERROR      CHARACTER  HEX   ");
    listing(lu, " ++  ----- --------  ----  ----- -----  ----------------------  ---     ----");
}

void Table::bad_field(std::int32_t i, std::string_view field, std::int32_t offset, char ch) {
    // A data error in the listing: the run ends with exit code 1.
    note_error_written();
    if (!head_written_ || a_.page_lines >= a_.page_length) head(i);
    head_written_ = true;
    bad_record_ = true;
    const auto w = static_cast<std::int32_t>(field.size());
    const std::int32_t first = a_.column;
    BLMVCH("++", 1, 2);
    BLINTG(i, 5, 5);
    if (i >= 1 && i <= static_cast<std::int32_t>(a_.vnam.size())) {
        const Name8& n = a_.vnam[static_cast<std::size_t>(i - 1)];
        BLMVCH(std::string_view(n.data(), n.size()), 11, 8);
    }
    BLINTG(a_.records, 21, 4);
    BLINTG(first, 27, 5);
    // A field of 6 characters at column 10 shows BEGIN 10, END 15.
    BLINTG(first + w - 1, 33, 5);
    std::string text = "'";
    for (const char c : field) text += shown(c);
    text += "'";
    BLMVCH(text, 40, static_cast<std::int32_t>(text.size()));
    const std::string bad = {'\'', shown(ch), '\''};
    BLMVCH(bad, 64, 3);
    BLMVCH(hex2(static_cast<unsigned char>(ch)), 73, 2);
    BLRITE(0, 0);
    // Columns count from 1 and the mark area from 0, so offset 2 in a field at column 10 marks
    // place 11.
    const std::int64_t at = static_cast<std::int64_t>(first) - 1 + offset;
    if (a_.fits && at >= 0 && at < static_cast<std::int64_t>(a_.mark.size()))
        a_.mark[static_cast<std::size_t>(at)] = '$';
}

void Table::record_done() {
    // Reset even for a clean record, so the next record's first bad field writes the heading
    // again.
    head_written_ = false;
    if (!bad_record_) return;
    bad_record_ = false;
    a_.stat = kCaseWithErrors;
    if (!a_.fits) return;
    const std::int32_t lu = a_.listing_unit;
    LINUP(5, 0);
    listing(lu, " ++");
    listing(lu, " ++ RECORD CONTAINING ERROR(S)  ");
    list_area(lu, record_area(a_.rec, a_.nw), a_.line_size);
    list_area(lu, a_.mark, a_.line_size);
    // Blanked so that this record's marks do not show under the next one.
    std::fill(a_.mark.begin(), a_.mark.end(), ' ');
}

}  // namespace zolm::readers
